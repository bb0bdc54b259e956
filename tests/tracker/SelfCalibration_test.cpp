// The focal length from views of a flat page: exact and noisy homographies of a known camera, views
// that cannot tell, a wrong view among good ones, and the tracker finding it from rendered frames.

#include "backends/opencv/SelfCalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/FrameAnalyzer.h"
#include "tracker/TrackerFixture.h"

namespace arbook {
namespace {

double focalOf(double fovDeg, int width) { return width / 2.0 / std::tan(fovDeg * CV_PI / 360); }

// The homography of a page of `page` pixels, 0.2 m wide, whose centre is at `centre` (metres, camera
// axes) turned by `rvec`, seen by a camera of focal length `f` with its principal point at the
// centre of a `frame` picture.
cv::Matx33d pinholeView(cv::Size page, cv::Size frame, double f, const cv::Vec3d& rvec, const cv::Vec3d& centre) {
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    const double s = 0.2 / page.width;
    const cv::Matx33d toMetres(s, 0, -page.width / 2.0 * s, 0, s, -page.height / 2.0 * s, 0, 0, 1);
    const cv::Matx33d plane(r(0, 0), r(0, 1), centre[0], r(1, 0), r(1, 1), centre[1], r(2, 0), r(2, 1), centre[2]);
    const cv::Matx33d k(f, 0, frame.width / 2.0, 0, f, frame.height / 2.0, 0, 0, 1);
    return k * plane * toMetres;
}

// A page swung about axes turning around the view, tilted 15 to 35 degrees, drifting: view `i`.
cv::Vec3d swingAt(int i) {
    const double axis = i * 0.45, tilt = (25 + 10 * std::sin(i * 0.7)) * CV_PI / 180;
    return cv::Vec3d(std::cos(axis), std::sin(axis), 0) * tilt;
}
cv::Vec3d driftAt(int i) { return {0.04 * std::sin(i * 0.3), 0.03 * std::cos(i * 0.4), 0.5}; }

const cv::Size kPage(480, 640), kFrame(1280, 720);

TEST(SelfCalibrationTest, ExactViewsGiveTheTrueFocalLengthAndItIsHandedOverGradually) {
    const double truth = focalOf(60, kFrame.width);
    for (const double assumedFov : {50.0, 70.0}) {
        SCOPED_TRACE(assumedFov);
        SelfCalibration s;
        s.reset(kFrame, focalOf(assumedFov, kFrame.width));
        for (int i = 0; i < 20; ++i) s.observe(pinholeView(kPage, kFrame, truth, swingAt(i), driftAt(i)), kPage);
        ASSERT_TRUE(s.estimate());
        EXPECT_NEAR(*s.estimate(), truth, 1e-3 * truth);
        // No step larger than the hand-over allows, and there in the end.
        double previous = s.focal();
        for (int frame = 0; frame < 120; ++frame) {
            const double now = s.step();
            EXPECT_LE(std::abs(std::log(now / previous)), SelfCalibration::kMaxStep + 1e-12);
            previous = now;
        }
        EXPECT_NEAR(s.focal(), truth, 1e-3 * truth);
    }
}

TEST(SelfCalibrationTest, PagesSeenSquareToTheCameraLeaveTheAssumedFocalLength) {
    const double assumed = focalOf(50, kFrame.width), truth = focalOf(60, kFrame.width);
    SelfCalibration s;
    s.reset(kFrame, assumed);
    // Square to the camera (turned in their plane only, moved about) and barely tilted views.
    for (int i = 0; i < 30; ++i) {
        const cv::Vec3d rvec = i % 2 ? cv::Vec3d(0, 0, i * 0.2) : cv::Vec3d(0.1, 0.05, i * 0.1);
        s.observe(pinholeView(kPage, kFrame, truth, rvec, driftAt(i)), kPage);
    }
    EXPECT_EQ(s.views(), 0u);
    EXPECT_FALSE(s.estimate());
    for (int frame = 0; frame < 30; ++frame) s.step();
    EXPECT_DOUBLE_EQ(s.focal(), assumed);
}

TEST(SelfCalibrationTest, NoisyViewsAndAWrongOneStillGiveTheFocalLength) {
    const double truth = focalOf(60, kFrame.width);
    SelfCalibration s;
    s.reset(kFrame, focalOf(70, kFrame.width));
    cv::RNG rng(4);
    for (int i = 0; i < 24; ++i) {
        cv::Matx33d h = pinholeView(kPage, kFrame, truth, swingAt(i), driftAt(i));
        // The corners through the homography a tracker would give: each off by about half a pixel.
        std::vector<cv::Point2f> from = {{0, 0}, {480, 0}, {480, 640}, {0, 640}}, to;
        cv::perspectiveTransform(from, to, cv::Mat(h));
        for (auto& p : to) p += cv::Point2f(static_cast<float>(rng.gaussian(0.5)), static_cast<float>(rng.gaussian(0.5)));
        // One view followed wrongly: its corners pulled 40 px apart.
        if (i == 11) to[1] += cv::Point2f(40, -25);
        h = cv::Matx33d(cv::getPerspectiveTransform(from.data(), to.data()));
        s.observe(h, kPage);
    }
    ASSERT_TRUE(s.estimate());
    EXPECT_NEAR(*s.estimate(), truth, 0.01 * truth);
}

TEST(SelfCalibrationTest, AFrameOfAnotherSizeStartsOver) {
    SelfCalibration s;
    const CameraIntrinsics wide = CameraIntrinsics::fromFieldOfView(kFrame, 50);
    s.intrinsicsFor(kFrame, wide);
    const double truth = focalOf(60, kFrame.width);
    for (int i = 0; i < 20; ++i) s.observe(pinholeView(kPage, kFrame, truth, swingAt(i), driftAt(i)), kPage);
    ASSERT_TRUE(s.estimate());
    const CameraIntrinsics small = CameraIntrinsics::fromFieldOfView({640, 480}, 50);
    const CameraIntrinsics k = s.intrinsicsFor({640, 480}, small);
    EXPECT_DOUBLE_EQ(k.fx, small.fx);
    EXPECT_EQ(s.views(), 0u);
    EXPECT_FALSE(s.estimate());
}

TEST(SelfCalibrationTest, TheAnalyzerFindsTheFocalLengthFromAMovingPage) {
    // Rendered frames of a page swung in front of a 60 degree camera; the analyzer assumes 75.
    const testing::TwoPages pages;
    const cv::Size frame(640, 480), page = pages.pages[0].size();
    const double truth = focalOf(60, frame.width);
    FrameAnalyzer analyzer(pages.dataset, 75);
    analyzer.enableSelfCalibration(true);
    FrameAnalyzer fixed(pages.dataset, 75);
    for (int i = 0; i < 75; ++i) {
        const cv::Vec3d swing = swingAt(i) * 0.9, centre(0.02 * std::sin(i * 0.2), 0.015 * std::cos(i * 0.25), 0.42);
        const cv::Mat picture = pages.frame(0, pinholeView(page, frame, truth, swing, centre), static_cast<unsigned>(i));
        analyzer.process(picture, {true, false});
        if (i == 0) fixed.process(picture, {true, false});
    }
    ASSERT_TRUE(analyzer.selfCalibration().estimate());
    EXPECT_NEAR(*analyzer.selfCalibration().estimate(), truth, 0.02 * truth);
    EXPECT_NEAR(analyzer.intrinsics().fx, truth, 0.02 * truth);
    // The poses come with the focal length in use; switched off, the assumed one stays.
    EXPECT_DOUBLE_EQ(fixed.intrinsics().fx, focalOf(75, frame.width));
    ASSERT_TRUE(analyzer.views()[0].pose);
}

}  // namespace
}  // namespace arbook
