#include "backends/opencv/FrameAnalyzer.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "backends/opencv/PagePose.h"
#include "tracker/TestPages.h"
#include "tracker/TrackerFixture.h"

namespace arbook {
namespace {

using testing::makePage;
using testing::placePage;
using testing::TwoPages;

const TwoPages& pages() {
    static const TwoPages p;
    return p;
}

// Pixels a recognised page's corners may be off in a 640x480 frame (the smallest page here is 150
// pixels wide).
constexpr double kCornerBound = 6.0;

const char* statusName(TrackerStatus s) { return trackerStatusName(s).data(); }

TEST(FrameAnalyzerTest, RecognisesAWarpedPageWithSmallCornerError) {
    struct View {
        double scale, degrees, tilt;
    };
    // Page heights of about 215 to 400 of the frame's 480 pixels, turned and tilted.
    const View views[] = {{0.7, 0, 0}, {0.55, 25, 0}, {0.6, -10, 35}, {0.42, 170, 20}, {0.78, 5, 50}};
    const TwoPages& p = pages();
    for (const View& v : views) {
        SCOPED_TRACE("scale " + std::to_string(v.scale) + " turn " + std::to_string(v.degrees) + " tilt " + std::to_string(v.tilt));
        FrameAnalyzer a(p.dataset, 60);
        const cv::Matx33d truth = placePage(p.pages[0].size(), {320, 240}, v.scale, v.degrees, v.tilt);
        a.process(p.frame(0, truth, 1), {true, true});
        ASSERT_EQ(a.views()[0].status, TrackerStatus::Detected) << statusName(a.views()[0].status);
        EXPECT_EQ(a.views()[1].status, TrackerStatus::NoPose);
        ASSERT_TRUE(a.views()[0].pose);
        EXPECT_LT(p.cornerError(0, truth, a.views()[0].pose->homography), kCornerBound);
        // The next frames follow it.
        for (unsigned f = 2; f < 4; ++f) {
            a.process(p.frame(0, truth, f), {true, true});
            ASSERT_EQ(a.views()[0].status, TrackerStatus::Tracked) << statusName(a.views()[0].status);
            EXPECT_LT(p.cornerError(0, truth, a.views()[0].pose->homography), kCornerBound);
        }
    }
}

TEST(FrameAnalyzerTest, PoseFollowsFromTheHomographyAndFieldOfView) {
    const TwoPages& p = pages();
    FrameAnalyzer a(p.dataset, 60);
    // Flat and facing the camera: the page's 362 pixels fill 253 frame pixels; at fx = 320 / tan(30°)
    // a 0.21 m page that wide stands 0.21 * fx / 253 metres away.
    const double scale = 0.7;
    a.process(p.frame(0, placePage(p.pages[0].size(), {320, 240}, scale, 0, 0)), {true, false});
    ASSERT_TRUE(a.views()[0].pose);
    const PagePose& pose = *a.views()[0].pose;
    const double fx = 320 / std::tan(CV_PI / 6);
    const double expected = 0.21 * fx / (p.pages[0].cols * scale);
    EXPECT_NEAR(pose.translation[2], expected, expected * 0.03);
    EXPECT_NEAR(pose.translation[0], 0, 0.01);
    EXPECT_NEAR(pose.translation[1], 0, 0.01);
    EXPECT_NEAR(pose.rotation(0, 0), 1, 0.02);  // page x along camera x
    EXPECT_NEAR(pose.rotation(2, 2), 1, 0.02);  // page normal along the view
}

TEST(FrameAnalyzerTest, NoFalseRecognitionOnUnrelatedImages) {
    const TwoPages& p = pages();
    FrameAnalyzer a(p.dataset, 60);
    const cv::Mat other = makePage(420, 594, 77);
    cv::Mat busy(480, 640, CV_8U);
    cv::RNG(5).fill(busy, cv::RNG::UNIFORM, 0, 256);
    const cv::Mat frames[] = {
        testing::renderFrame(other, placePage(other.size(), {320, 240}, 0.8, 10, 0), {640, 480}, 1),
        testing::renderFrame(other, placePage(other.size(), {300, 260}, 0.5, -30, 30), {640, 480}, 2),
        busy,
        cv::Mat(480, 640, CV_8U, cv::Scalar(128)),
    };
    for (const cv::Mat& f : frames) {
        a.process(f, {true, true});
        EXPECT_EQ(a.views()[0].status, TrackerStatus::NoPose);
        EXPECT_EQ(a.views()[1].status, TrackerStatus::NoPose);
        EXPECT_FALSE(a.views()[0].pose);
    }
}

TEST(FrameAnalyzerTest, PageSlidingOutOfTheFrameAndBack) {
    const TwoPages& p = pages();
    FrameAnalyzer a(p.dataset, 60);
    // The page (about 200 pixels wide) moves right 40 pixels a frame until it has left, then back.
    std::vector<double> xs;
    for (double x = 320; x <= 880; x += 40) xs.push_back(x);
    for (double x = 840; x >= 320; x -= 40) xs.push_back(x);
    std::vector<TrackerStatus> seen;
    unsigned seed = 0;
    for (double x : xs) {
        const cv::Matx33d truth = placePage(p.pages[0].size(), {x, 240}, 0.55, 0, 0);
        a.process(p.frame(0, truth, ++seed), {true, true});
        const TargetView& v = a.views()[0];
        if (v.status != TrackerStatus::NoPose) {
            ASSERT_TRUE(v.pose);
            // Whatever part is in view, the corners stay near the truth; those out of view are
            // extrapolated from the visible part.
            bool inView = true;
            for (const cv::Point2d& c : projectCorners(truth, p.pages[0].size())) inView = inView && c.x >= 0 && c.x <= 640;
            const double bound = inView ? kCornerBound : 30.0;
            EXPECT_LT(p.cornerError(0, truth, v.pose->homography), bound) << "x " << x << " " << statusName(v.status);
        }
        if (seen.empty() || seen.back() != v.status) seen.push_back(v.status);
    }
    std::string sequence;
    for (TrackerStatus s : seen) sequence += std::string(statusName(s)) + " ";
    // Found, followed, partly out, gone, found again as it comes back (with a third of it in view:
    // Limited, as its pixels cannot confirm a pose fitted to that third), partly out, followed.
    EXPECT_EQ(sequence, "Detected Tracked ExtendedTracked NoPose Limited ExtendedTracked Tracked ");
}

TEST(FrameAnalyzerTest, TargetsNotSearchedAreNotFoundAndForgotten) {
    const TwoPages& p = pages();
    FrameAnalyzer a(p.dataset, 60);
    // Both pages side by side, each about 230 pixels high.
    cv::Mat frame = p.frame(0, placePage(p.pages[0].size(), {170, 240}, 0.45, 0, 0), 1);
    cv::warpPerspective(p.pages[1], frame, cv::Mat(placePage(p.pages[1].size(), {470, 240}, 0.45, 0, 0)), frame.size(),
                        cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    a.process(frame, {true, false});
    EXPECT_EQ(a.views()[0].status, TrackerStatus::Detected);
    EXPECT_EQ(a.views()[1].status, TrackerStatus::NoPose);
    a.process(frame, {true, true});
    EXPECT_EQ(a.views()[0].status, TrackerStatus::Tracked);
    EXPECT_EQ(a.views()[1].status, TrackerStatus::Detected);
    a.process(frame, {false, true});
    EXPECT_EQ(a.views()[0].status, TrackerStatus::NoPose);
    EXPECT_EQ(a.views()[1].status, TrackerStatus::Tracked);
    // Searched again: a new recognition, so Detected first.
    a.process(frame, {true, true});
    EXPECT_EQ(a.views()[0].status, TrackerStatus::Detected);
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

TEST(FrameAnalyzerTest, AMostlyHiddenPageIsLimitedThenRecoversWhenUncovered) {
    const TwoPages& p = pages();
    FrameAnalyzer a(p.dataset, 60);
    const cv::Matx33d truth = placePage(p.pages[0].size(), {320, 240}, 0.7, 0, 0);
    const cv::Mat whole = p.frame(0, truth, 1);
    a.process(whole, {true, false});
    ASSERT_EQ(a.views()[0].status, TrackerStatus::Detected);
    // A hand over all but a small corner of the page: too few points for a good pose, yet some.
    const auto c = projectCorners(truth, p.pages[0].size());
    cv::Mat covered = whole.clone();
    const cv::Point2d keep = c[0] + (c[2] - c[0]) * 0.33;
    cv::rectangle(covered, cv::Point(cvRound(keep.x), 0), cv::Point(640, 480), cv::Scalar(90), cv::FILLED);
    cv::rectangle(covered, cv::Point(0, cvRound(keep.y)), cv::Point(640, 480), cv::Scalar(90), cv::FILLED);
    a.process(covered, {true, false});
    EXPECT_EQ(a.views()[0].status, TrackerStatus::Limited) << statusName(a.views()[0].status);
    a.process(whole, {true, false});
    EXPECT_NE(a.views()[0].status, TrackerStatus::NoPose) << statusName(a.views()[0].status);
}

// Blur is judged by the page's detail against its brightness: a page in dimmer light is as sharp as
// before, a smeared one is not.
TEST(FrameAnalyzerTest, ADimmedPageStaysTrackedASmearedOneIsLimited) {
    const TwoPages& p = pages();
    FrameAnalyzer a(p.dataset, 60);
    const cv::Matx33d truth = placePage(p.pages[0].size(), {320, 240}, 0.7, 0, 0);
    a.process(p.frame(0, truth, 1), {true, false});
    ASSERT_EQ(a.views()[0].status, TrackerStatus::Detected);
    for (unsigned f = 2; f < 5; ++f) {
        a.process(p.frame(0, truth, f), {true, false});
        ASSERT_EQ(a.views()[0].status, TrackerStatus::Tracked) << statusName(a.views()[0].status);
    }
    // The light fading to 40% over a few frames.
    unsigned f = 5;
    for (const double gain : {0.9, 0.8, 0.7, 0.6, 0.5, 0.4}) {
        SCOPED_TRACE("gain " + std::to_string(gain));
        cv::Mat dim;
        p.frame(0, truth, f++).convertTo(dim, -1, gain);
        a.process(dim, {true, false});
        ASSERT_TRUE(a.views()[0].pose);
        EXPECT_EQ(a.views()[0].status, TrackerStatus::Tracked) << statusName(a.views()[0].status);
        EXPECT_LT(p.cornerError(0, truth, a.views()[0].pose->homography), kCornerBound);
    }
    // Then, in that light, the page smeared more and more (a shaking hand).
    for (const int side : {3, 5, 7, 9}) {
        cv::Mat smeared;
        p.frame(0, truth, f++).convertTo(smeared, -1, 0.4);
        cv::blur(smeared, smeared, cv::Size(side, side));
        a.process(smeared, {true, false});
    }
    EXPECT_EQ(a.views()[0].status, TrackerStatus::Limited) << statusName(a.views()[0].status);
}

}  // namespace
}  // namespace arbook
