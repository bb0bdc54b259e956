// The camera tracker's benchmark: generated sequences of a textbook page with known ground truth,
// under each condition and at two resolutions, run through our tracker and a plain per-frame ORB
// baseline on the same frames; then recognition timed against datasets of 10, 100 and 1,000 pages.
// Prints the figures side by side, checks them against the aims and writes DIR/tracker.json and
// DIR/tracker-tilt.png. docs/tracker-bench.md explains the figures.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "bench/tracker/BenchReport.h"
#include "bench/tracker/BenchRunner.h"
#include "bench/tracker/RatingStudy.h"
#include "bench/tracker/RealPairs.h"
#include "bench/tracker/SelfCalibrationBench.h"
#include "bench/tracker/SequenceCondition.h"
#include "bench/tracker/SequenceRenderer.h"
#include "bench/tracker/TiltPlot.h"

using namespace arbook;

// The rating study runs 34 pages through every condition: 24 frames of each (most of every course)
// on 4 threads keep it to a few minutes.
constexpr int kRatingFrames = 24;
constexpr int kRatingThreads = 4;

int main(int argc, char** argv) {
    bool quick = false, realOnly = false, selfCalibrationOnly = false, ratingOnly = false;
    std::string out = "bench-results", trace, realData = kOpencvExampleData;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") {
            quick = true;
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--trace" && i + 1 < argc) {
            trace = argv[++i];
        } else if (a == "--self-calibration-only") {
            selfCalibrationOnly = true;
        } else if (a == "--real-only") {
            realOnly = true;
        } else if (a == "--rating-only") {
            ratingOnly = true;
        } else if (a == "--real-data" && i + 1 < argc) {
            realData = argv[++i];
        } else {
            std::cerr << "usage: tracker_bench [--quick] [--out DIR] [--trace CONDITION] [--real-data DIR] [--real-only] [--rating-only] [--self-calibration-only]\n";
            return 2;
        }
    }
    // One core: the figures are per-frame costs on the thread the tracker runs on.
    cv::setNumThreads(1);
    const int frames = quick ? 8 : SequenceRenderer::kCourseFrames;
    if (realOnly) {
        std::cout << realPairsTable(runRealPairs(realData));
        return 0;
    }
    if (ratingOnly) {
        std::cout << ratingStudyTable(runRatingStudy(realData, std::min(frames, kRatingFrames), kRatingThreads));
        return 0;
    }

    // The page the sequences show and two others the trackers also look for.
    const BenchTargets targets = makeTextbookBenchTargets();
    // The focal length found from the followed page, with a wrong one assumed: seconds of motion.
    const auto runSelfCalibrationBench = [&] {
        return runSelfCalibration(targets, {cv::Size(640, 480), cv::Size(1280, 720)}, {50, 70}, quick ? 3 : 6,
                                  trace == "self-calibration" ? &std::cerr : nullptr);
    };
    if (selfCalibrationOnly) {
        std::cout << selfCalibrationTable(runSelfCalibrationBench());
        return 0;
    }

    std::vector<ConditionResult> results;
    std::uint64_t seed = 1;
    for (const cv::Size size : {cv::Size(640, 480), cv::Size(1280, 720)}) {
        for (const SequenceCondition& c : benchConditions()) {
            // Each sequence keeps its seed whether or not the others run.
            const std::uint64_t sequenceSeed = seed++;
            if (!trace.empty() && c.name != trace) continue;
            results.push_back(runCondition(c, size, frames, targets, sequenceSeed, trace.empty() ? nullptr : &std::cerr));
            std::cerr << c.name << " " << size.width << "x" << size.height << " done\n";
        }
    }
    if (!trace.empty()) {
        std::cout << figuresTable(results, {});
        return 0;
    }
    // A quick run leaves out the dataset of 1,000 pages: building it takes most of a minute.
    const std::vector<TargetCountResult> counts =
        quick ? runTargetCounts({10, 100}, 4, {2, 1}) : runTargetCounts({10, 100, 1000}, 20, {5, 2, 1});

    const std::vector<RealPairResult> pairs = runRealPairs(realData);
    const RatingStudy ratings = runRatingStudy(realData, std::min(frames, kRatingFrames), kRatingThreads);
    const std::vector<SelfCalibrationResult> selfCalibration = runSelfCalibrationBench();
    std::cout << figuresTable(results, counts) << "\n" << realPairsTable(pairs) << "\n" << ratingStudyTable(ratings) << "\n"
              << selfCalibrationTable(selfCalibration) << "\n"
              << aimsSummary(results, counts);

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const std::string json = (std::filesystem::path(out) / "tracker.json").string();
    std::ofstream file(json);
    nlohmann::json report = resultsJson(results, counts);
    report["real_pairs"] = realPairsJson(pairs);
    report["self_calibration"] = selfCalibrationJson(selfCalibration);
    report["rating_pages"] = ratingStudyJson(ratings);
    report["rating_rank_correlation"] = std::isnan(ratings.rankCorrelation) ? nlohmann::json() : nlohmann::json(ratings.rankCorrelation);
    file << report.dump(2) << "\n";
    file.close();
    if (!file) {
        std::cerr << "tracker_bench: cannot write " << json << "\n";
        return 1;
    }
    const std::string plot = (std::filesystem::path(out) / "tracker-tilt.png").string();
    if (!cv::imwrite(plot, drawTiltPlot(results))) {
        std::cerr << "tracker_bench: cannot write " << plot << "\n";
        return 1;
    }
    std::cout << "\nwrote " << json << " and " << plot << "\n";
    return 0;
}
