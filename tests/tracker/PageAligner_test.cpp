// Aligning a page's picture with a frame: exact corners from a rough guess, a clear refusal where the
// page is not, and the detection check that uses it.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "backends/opencv/DatasetBuilder.h"
#include "backends/opencv/FrameAnalyzer.h"
#include "backends/opencv/PageAligner.h"
#include "backends/opencv/PageFollower.h"
#include "backends/opencv/PagePose.h"
#include "tracker/TestPages.h"
#include "tracker/TrackerFixture.h"

namespace arbook {
namespace {

using testing::placePage;

// Built on the first call and kept for the whole run, so the tests in this file share one dataset
// and its index. It is const, so no test can change what the next one sees.
const testing::TwoPages& alignerPages() {
    static const testing::TwoPages p;
    return p;
}

// The reference stays valid because the dataset behind it lives in the static above.
const DatasetTarget& page0() { return alignerPages().dataset->targets()[0]; }

// `h` with every corner of the page moved by up to `pixels` in a fixed pattern.
cv::Matx33d disturbed(const cv::Matx33d& h, cv::Size page, double pixels) {
    const auto outline = pageOutline(page);
    const auto corners = projectCorners(h, page);
    // Each push is at most 1 along an axis but a little longer than 1 in all, from 1.12 to 1.28.
    // With `pixels` 3 the first corner moves by (3, -1.8), about 3.5 px. The four directions
    // differ, so the guess is wrong in shape as well as in place.
    const cv::Point2d push[4] = {{1, -0.6}, {-0.8, -1}, {0.7, 1}, {-1, 0.5}};
    cv::Point2f from[4], to[4];
    for (int c = 0; c < 4; ++c) {
        from[c] = cv::Point2f(outline[static_cast<std::size_t>(c)]);
        to[c] = cv::Point2f(corners[static_cast<std::size_t>(c)] + push[c] * pixels);
    }
    // Four point pairs fix a homography exactly, so the result takes the page's outline straight
    // to the pushed corners.
    return cv::Matx33d(cv::getPerspectiveTransform(from, to));
}

TEST(PageAligner, DatasetsKeepAPictureOfEachPage) {
    const DatasetTarget& t = page0();
    ASSERT_FALSE(t.picture.empty());
    EXPECT_EQ(t.picture.type(), CV_8U);
    EXPECT_EQ(std::max(t.picture.cols, t.picture.rows), PageAligner::kPictureSide);
    // The picture has the page's proportions.
    EXPECT_NEAR(static_cast<double>(t.picture.cols) / t.picture.rows, static_cast<double>(t.imageSize.width) / t.imageSize.height, 0.01);
}

TEST(PageAligner, AGuessSomePixelsOffIsMendedToAFractionOfAPixel) {
    const DatasetTarget& t = page0();
    const PageAligner aligner(t.picture, t.imageSize);
    struct Case {
        const char* what;
        cv::Matx33d truth;
        double off;
    };
    const Case cases[] = {
        {"upright, 3 px off", placePage(t.imageSize, {320, 240}, 0.7, 0, 0), 3},
        {"turned and tilted, 8 px off", placePage(t.imageSize, {330, 250}, 0.6, 25, 40), 8},
        {"small and tilted far, 12 px off", placePage(t.imageSize, {300, 230}, 0.45, -10, 65), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FlowPyramid pyramid = PageFollower::pyramid(alignerPages().frame(0, c.truth, 3));
        const cv::Matx33d guess = disturbed(c.truth, t.imageSize, c.off);
        // Makes sure the start is really wrong, for 8 px by more than 7.2, so that the half pixel
        // asked for below can only come from the alignment.
        ASSERT_GT(alignerPages().cornerError(0, c.truth, guess), c.off * 0.9);
        const auto a = aligner.align(pyramid, guess);
        ASSERT_TRUE(a.has_value());
        EXPECT_LT(alignerPages().cornerError(0, c.truth, a->homography), 0.5);
        EXPECT_GT(a->correlation, 0.8);
    }
}

TEST(PageAligner, ALightingChangeIsTakenAsGainAndOffset) {
    const DatasetTarget& t = page0();
    const PageAligner aligner(t.picture, t.imageSize);
    const cv::Matx33d truth = placePage(t.imageSize, {320, 240}, 0.65, 10, 20);
    cv::Mat dim;
    // Grey value v becomes 0.45 v + 20: 0 turns into 20 and 200 into 110. Nothing leaves the range
    // 0 to 255, so no detail is lost to clipping.
    alignerPages().frame(0, truth, 4).convertTo(dim, -1, 0.45, 20);
    const auto a = aligner.align(PageFollower::pyramid(dim), disturbed(truth, t.imageSize, 4));
    ASSERT_TRUE(a.has_value());
    EXPECT_LT(alignerPages().cornerError(0, truth, a->homography), 0.5);
    // The gain is expressed from the page's picture to the frame. The opposite direction would
    // give about 2.2.
    EXPECT_NEAR(a->gain, 0.45, 0.1);
}

TEST(PageAligner, WhereThePageIsNotNothingMatches) {
    const DatasetTarget& t = page0();
    const PageAligner aligner(t.picture, t.imageSize);
    const cv::Matx33d there = placePage(t.imageSize, {320, 240}, 0.7, 0, 0);
    // The other page in the same place: an alignment may settle, but it does not correlate.
    const auto other = aligner.align(PageFollower::pyramid(alignerPages().frame(1, there, 5)), there);
    // Both outcomes are accepted: no result at all, or one whose correlation stays under the
    // limit.
    if (other) {
        EXPECT_LT(other->correlation, FrameAnalyzer::kSeenCorrelation);
    }
    // A frame without any page: flat, so nothing is seen.
    const cv::Mat empty(480, 640, CV_8U, cv::Scalar(128));
    EXPECT_FALSE(aligner.align(PageFollower::pyramid(empty), there).has_value());
    // The page almost wholly out of the frame.
    const cv::Matx33d outside = placePage(t.imageSize, {320 + 620, 240}, 0.7, 0, 0);
    // The centre lies at x = 940 and the guess is the true pose, so the refusal comes from how
    // little of the page is visible and not from a bad start.
    EXPECT_FALSE(aligner.align(PageFollower::pyramid(alignerPages().frame(0, outside, 6)), outside).has_value());
}

TEST(PageAligner, AnEmptyPictureAlignsNothing) {
    // The page size is given by hand since there is no picture to take it from. Construction must
    // succeed, and the refusal comes from align().
    const PageAligner aligner(cv::Mat(), {384, 512});
    const cv::Matx33d there = placePage({384, 512}, {320, 240}, 0.7, 0, 0);
    EXPECT_FALSE(aligner.align(PageFollower::pyramid(alignerPages().frame(0, there, 7)), there).has_value());
}

TEST(PageAligner, TheAnalyzerReportsExactCornersOnTheFirstFrame) {
    const DatasetTarget& t = page0();
    FrameAnalyzer analyzer(alignerPages().dataset, 60);
    const cv::Matx33d truth = placePage(t.imageSize, {320, 240}, 0.5, 15, 55);
    // The analyzer is new and gets a single frame, so there is no earlier pose to follow and the
    // corners come from detection alone.
    analyzer.process(alignerPages().frame(0, truth, 8), {true, false});
    const TargetView& v = analyzer.views()[0];
    ASSERT_EQ(v.status, TrackerStatus::Detected);
    ASSERT_TRUE(v.pose.has_value());
    EXPECT_LT(alignerPages().cornerError(0, truth, v.pose->homography), 0.5);
}

TEST(PageAligner, ADatasetWithoutPicturesIsTrackedWithoutAlignment) {
    // A version 1 dataset holds no pictures: its pages are still found, with no alignment.
    std::vector<DatasetTarget> targets = alignerPages().dataset->targets();
    // The vector is a copy, but its cv::Mat members share pixels with the common dataset.
    // release() drops only this copy's reference, so the other tests keep their pictures.
    for (DatasetTarget& t : targets) t.picture.release();
    const auto bare = std::make_shared<const TargetDataset>(std::move(targets));
    FrameAnalyzer analyzer(bare, 60);
    const cv::Matx33d truth = placePage(page0().imageSize, {320, 240}, 0.6, 5, 10);
    analyzer.process(alignerPages().frame(0, truth, 9), {true, false});
    ASSERT_TRUE(analyzer.views()[0].pose.has_value());
    EXPECT_EQ(analyzer.views()[0].status, TrackerStatus::Detected);
    // The tolerance is ten times that of the aligned case above, as the pose rests on matched
    // features alone.
    EXPECT_LT(alignerPages().cornerError(0, truth, analyzer.views()[0].pose->homography), 5.0);
}

}  // namespace
}  // namespace arbook
