// The benchmark's JSON carries every figure for both trackers; the plot draws both curves.

#include "bench/tracker/BenchReport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bench/tracker/TiltPlot.h"

namespace arbook {
namespace {

// Three records at one resolution whose success falls with the tilt: 1, 0.85 and 0.7 for ours, 1,
// 0.57 and 0.14 for the baseline. The baseline's firstDetectFrames is left at its default, which a
// test below expects to be written as null.
std::vector<ConditionResult> sample() {
    std::vector<ConditionResult> out;
    for (int tilt : {0, 30, 60}) {
        ConditionResult r;
        r.condition = "tilt" + std::to_string(tilt);
        r.resolution = "640x480";
        r.tiltDeg = tilt;
        // The divisor is a floating-point number on purpose: tilt / 200 in integers would be 0 for
        // all three tilts.
        r.ours.success = 1.0 - tilt / 200.0;
        r.ours.firstDetectFrames = 1;
        r.baseline.success = 1.0 - tilt / 70.0;
        r.baseline.jitterPx = NAN;  // nothing to measure: written as null
        out.push_back(r);
    }
    return out;
}

TEST(BenchReport, EveryRecordHasEveryKey) {
    TargetCountResult count;
    count.targets = 10;
    const nlohmann::json j = resultsJson(sample(), {count});
    ASSERT_EQ(j.at("records").size(), 3u);
    // Written out by hand although metricKeys() is checked as well: a key dropped from that list
    // and from the records together would be noticed only here.
    const std::vector<std::string> required = {"success", "p5", "p15", "first_detect_frames", "jitter_px", "detect_ms_p50",
                                               "detect_ms_p95", "track_ms_p50", "track_ms_p95"};
    for (const auto& record : j.at("records")) {
        EXPECT_TRUE(record.at("condition").is_string());
        EXPECT_TRUE(record.at("resolution").is_string());
        for (const std::string& key : required) {
            // A key with a null value counts as present, so figures that could not be measured
            // must still have their key.
            EXPECT_TRUE(record.contains(key)) << key;
            EXPECT_TRUE(record.contains("baseline_" + key)) << "baseline_" << key;
        }
        for (const std::string& key : metricKeys()) EXPECT_TRUE(record.contains(key)) << key;
    }
    EXPECT_EQ(j["records"][0]["condition"], "tilt0");
    EXPECT_DOUBLE_EQ(j["records"][1]["success"].get<double>(), 1.0 - 30 / 200.0);
    EXPECT_TRUE(j["records"][0]["baseline_jitter_px"].is_null());
    EXPECT_TRUE(j["records"][0]["baseline_first_detect_frames"].is_null()) << "0 means never: null, not a frame count";
    EXPECT_EQ(j["records"][0]["first_detect_frames"], 1.0);
    // Only targets was filled in, yet the entry has to carry its timing and recognition keys too.
    const auto& c = j.at("target_counts").at(0);
    for (const char* key : {"targets", "detect_ms_p50", "detect_ms_p95", "recognised", "baseline_detect_ms_p50"}) {
        EXPECT_TRUE(c.contains(key)) << key;
    }
}

TEST(BenchReport, RealPairsCarryFoundAndTheErrorOnlyWhereThereIsATruth) {
    // These stand for three states: a pair with a known truth that both trackers found, a pair
    // without a truth that only the baseline found, and a pair left at its defaults because its
    // pictures are missing.
    RealPairResult withTruth, without, missing;
    withTruth.name = "graf1 to graf3";
    withTruth.available = withTruth.hasTruth = withTruth.found = withTruth.baselineFound = true;
    withTruth.cornerError = 0.8;
    withTruth.baselineCornerError = 1.7;
    without.name = "box in box_in_scene";
    without.available = without.baselineFound = true;
    missing.name = "aero1 to aero3";
    const nlohmann::json j = realPairsJson({withTruth, without, missing});
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[0]["name"], "graf1 to graf3");
    EXPECT_EQ(j[0]["found"], true);
    EXPECT_DOUBLE_EQ(j[0]["corner_error_px"].get<double>(), 0.8);
    EXPECT_DOUBLE_EQ(j[0]["baseline_corner_error_px"].get<double>(), 1.7);
    EXPECT_EQ(j[1]["found"], false);
    // An error that does not exist is null, so that nobody reads it as a perfect 0.
    EXPECT_TRUE(j[1]["corner_error_px"].is_null());
    EXPECT_EQ(j[1]["baseline_found"], true);
    EXPECT_EQ(j[2]["available"], false);
    const std::string table = realPairsTable({withTruth, without, missing});
    // Our result stands before the slash and the baseline's after it, with errors to two decimals.
    EXPECT_NE(table.find("graf1 to graf3: found 0.80 px / found 1.70 px"), std::string::npos) << table;
    // The line break belongs to the searched text: it shows that no pixel figure follows "found"
    // when there is no truth to measure against.
    EXPECT_NE(table.find("box in box_in_scene: not found / found\n"), std::string::npos) << table;
    EXPECT_NE(table.find("aero1 to aero3: pictures not found"), std::string::npos) << table;
}

TEST(BenchReport, RealPairsWithoutTheirPicturesAreNotAvailable) {
    const auto pairs = runRealPairs("/nonexistent-folder-for-the-bench");
    // Missing pictures must give entries marked as not available, not an empty list, on which the
    // loop below would pass without checking anything.
    ASSERT_FALSE(pairs.empty());
    for (const RealPairResult& p : pairs) {
        EXPECT_FALSE(p.available) << p.name;
        EXPECT_FALSE(p.found) << p.name;
        EXPECT_FALSE(p.cornerError) << p.name;
    }
}

TEST(BenchReport, TableShowsBothAndTheRatio) {
    // The ratio in the table is the baseline's figure over ours: 0.5714 / 0.85 = 0.672, printed as
    // 0.67.
    const std::string table = figuresTable(sample(), {});
    EXPECT_NE(table.find("tilt30"), std::string::npos);
    // Success at 30 degrees: ours 0.85, the baseline's 0.57, ratio 0.67.
    EXPECT_NE(table.find("0.85/0.57 x0.67"), std::string::npos) << table;
}

TEST(BenchReport, FreshDetectionsArePooledPerResolution) {
    std::vector<ConditionResult> results = sample();
    // The times and the found flags run in parallel, one of each per detection. The third record
    // has none and adds nothing to the pool.
    results[0].freshDetectMs = {10, 12};
    results[0].freshDetectFound = {true, false};
    results[1].freshDetectMs = {11};
    results[1].freshDetectFound = {true};
    const FreshDetections f = freshDetections(results, "640x480");
    EXPECT_EQ(f.ms.size(), 3u);
    EXPECT_EQ(f.found, 2);
    EXPECT_TRUE(freshDetections(results, "1280x720").ms.empty());
    const nlohmann::json j = resultsJson(results, {});
    ASSERT_EQ(j["fresh_detections"].size(), 1u);  // no record at 1280x720: no entry
    EXPECT_EQ(j["fresh_detections"][0]["resolution"], "640x480");
    EXPECT_EQ(j["fresh_detections"][0]["frames"], 3);
    // The median of the pooled 10, 12 and 11 is 11. The found figure is a share here, 2 of 3,
    // whereas freshDetections gives the count 2.
    EXPECT_DOUBLE_EQ(j["fresh_detections"][0]["ms_p50"].get<double>(), 11.0);
    EXPECT_NEAR(j["fresh_detections"][0]["found"].get<double>(), 2.0 / 3, 1e-3);
}

// Only the order of the values matters, so 90 after 25 weighs no more than 20 after 10. In the
// case with ties, the ranks lie -1.5, -0.5, 0.5, 1.5 and -1, -1, 1, 1 from their means; the
// products add up to 4 and the squares to 5 and 4, which gives 4 / sqrt(5 * 4), about 0.894.
TEST(RatingStudy, SpearmanRanksWithTiesAndRefusesWhatCannotBeRanked) {
    EXPECT_DOUBLE_EQ(spearman({1, 2, 3, 4}, {10, 20, 25, 90}), 1.0);  // any rising relation
    EXPECT_DOUBLE_EQ(spearman({1, 2, 3, 4}, {9, 5, 2, 1}), -1.0);
    // Ties share their mean rank: ranks 1, 2, 3, 4 against 1.5, 1.5, 3.5, 3.5 correlate 4 / sqrt(20).
    EXPECT_NEAR(spearman({1, 2, 3, 4}, {0, 0, 1, 1}), 4 / std::sqrt(20.0), 1e-12);
    // What cannot be ranked gives NaN and not 0, since 0 would read as a measured lack of any
    // relation.
    EXPECT_TRUE(std::isnan(spearman({1, 2}, {1, 2})));            // too few pairs
    EXPECT_TRUE(std::isnan(spearman({1, 2, 3}, {5, 5, 5})));      // nothing to rank
    EXPECT_TRUE(std::isnan(spearman({1, 2, 3}, {1, 2})));         // unequal lengths
}

TEST(RatingStudy, JsonAndTableCarryEveryPageAndTheCorrelation) {
    RatingStudy study;
    // The second value of a page is its rating, the last its found share, and the flag before that
    // the repetition warning.
    study.pages = {{"checkerboard", 30, 0.0, 1.0, 1.0, 0.1, true, 0.0}, {"textbook", 90, 1.0, 1.0, 0.9, 0.8, false, 0.98}};
    // Set by hand, because this test is about how the correlation is printed and not how it is
    // computed.
    study.rankCorrelation = 1.0;
    const nlohmann::json j = ratingStudyJson(study);
    // The JSON is a plain array with one element per page.
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0]["name"], "checkerboard");
    EXPECT_EQ(j[0]["rating"], 30);
    EXPECT_EQ(j[0]["repetition_warning"], true);
    EXPECT_DOUBLE_EQ(j[1]["found"].get<double>(), 0.98);
    const std::string table = ratingStudyTable(study);
    EXPECT_NE(table.find("warned: repeats itself"), std::string::npos) << table;
    EXPECT_NE(table.find("Spearman rank correlation: 1.000"), std::string::npos) << table;
    // Worst found first.
    EXPECT_LT(table.find("checkerboard"), table.find("textbook")) << table;
}

TEST(TiltPlot, DrawsBothCurves) {
    const cv::Mat plot = drawTiltPlot(sample());
    ASSERT_FALSE(plot.empty());
    int blue = 0, red = 0;
    for (int y = 0; y < plot.rows; ++y) {
        for (int x = 0; x < plot.cols; ++x) {
            const cv::Vec3b p = plot.at<cv::Vec3b>(y, x);
            // OpenCV keeps pixels as blue, green, red, so p[0] is blue and p[2] is red. Asking for
            // one high and the other low leaves out white, grey and black, such as a light
            // background or dark text.
            blue += p[0] > 150 && p[2] < 80 ? 1 : 0;
            red += p[2] > 150 && p[0] < 80 ? 1 : 0;
        }
    }
    // More than 100 pixels of each colour are required, so a few stray ones do not pass for a
    // curve.
    EXPECT_GT(blue, 100);
    EXPECT_GT(red, 100);
}

}  // namespace
}  // namespace arbook
