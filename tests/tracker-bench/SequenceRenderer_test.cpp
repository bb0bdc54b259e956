// The ground truth of generated sequences: the corners a sequence claims are where the page lands.

#include "bench/tracker/SequenceRenderer.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace arbook {
namespace {

// A white page with a coloured square in each corner: TL red, TR green, BR blue, BL yellow (BGR).
cv::Mat markedPage() {
    cv::Mat page(400, 300, CV_8UC3, cv::Scalar(255, 255, 255));
    const int s = 40;
    page(cv::Rect(0, 0, s, s)).setTo(cv::Scalar(0, 0, 255));
    page(cv::Rect(300 - s, 0, s, s)).setTo(cv::Scalar(0, 255, 0));
    page(cv::Rect(300 - s, 400 - s, s, s)).setTo(cv::Scalar(255, 0, 0));
    page(cv::Rect(0, 400 - s, s, s)).setTo(cv::Scalar(0, 255, 255));
    return page;
}

// The corners of the largest quad in `mask`, measured from its edges: a line fitted to each side's
// outline points away from the corners, adjacent lines intersected. Empty when it is no quad.
std::vector<cv::Point2d> measuredCorners(const cv::Mat& mask) {
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    if (contours.empty()) return {};
    const auto& outline = *std::max_element(contours.begin(), contours.end(),
                                            [](const auto& a, const auto& b) { return cv::contourArea(a) < cv::contourArea(b); });
    std::vector<cv::Point> rough;
    cv::approxPolyDP(outline, rough, 0.02 * cv::arcLength(outline, true), true);
    if (rough.size() != 4) return {};
    std::vector<cv::Vec4f> lines;
    for (std::size_t s = 0; s < 4; ++s) {
        const cv::Point2d a = rough[s], b = rough[(s + 1) % 4];
        const double length = cv::norm(b - a);
        std::vector<cv::Point2f> side;
        for (const cv::Point& p : outline) {
            const cv::Point2d q(p);
            const double along = (q - a).dot(b - a) / length, off = std::abs((q - a).cross(b - a)) / length;
            if (off < 2.5 && along > 0.1 * length && along < 0.9 * length) side.emplace_back(static_cast<float>(q.x), static_cast<float>(q.y));
        }
        if (side.size() < 10) return {};
        cv::Vec4f line;
        cv::fitLine(side, line, cv::DIST_L2, 0, 0.01, 0.01);
        lines.push_back(line);
    }
    std::vector<cv::Point2d> corners;
    for (std::size_t s = 0; s < 4; ++s) {
        const cv::Vec4f l1 = lines[(s + 3) % 4], l2 = lines[s];
        const cv::Point2d p1(l1[2], l1[3]), d1(l1[0], l1[1]), p2(l2[2], l2[3]), d2(l2[0], l2[1]);
        const double t = (p2 - p1).cross(d2) / d1.cross(d2);
        corners.push_back(p1 + d1 * t);
    }
    return corners;
}

struct WarpCase {
    double tilt, roll, scale;
    int width, height;
};

class GroundTruthTest : public ::testing::TestWithParam<WarpCase> {};

TEST_P(GroundTruthTest, CornersAreWhereThePageLands) {
    const WarpCase w = GetParam();
    SequenceCondition c;
    c.name = "case";
    c.tiltDeg = w.tilt;
    c.rollDeg = w.roll;
    c.scale = w.scale;
    c.stillOnly = true;
    const cv::Mat page = markedPage();
    const cv::Size size(w.width, w.height);
    const SequenceRenderer renderer(page, c, size, 3, 1);
    const cv::Matx33d h = renderer.homographyAt(0);
    const auto truth = pageCorners(h, page.size());

    cv::Mat frame = cv::Mat::zeros(size, CV_8UC3);
    warpPage(page, h, frame);
    // Every page pixel has a channel at 255 (the corner squares are pure colours), the frame is black:
    // half coverage is at 128 in the brightest channel.
    std::vector<cv::Mat> channels;
    cv::split(frame, channels);
    cv::Mat brightest = cv::max(cv::max(channels[0], channels[1]), channels[2]), mask;
    cv::threshold(brightest, mask, 127, 255, cv::THRESH_BINARY);
    const std::vector<cv::Point2d> found = measuredCorners(mask);
    ASSERT_EQ(found.size(), 4u) << "the page's outline is not a quad";
    const cv::Scalar expected[4] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}};
    cv::Point2d centre(0, 0);
    for (const auto& t : truth) centre += t * 0.25;
    for (std::size_t i = 0; i < 4; ++i) {
        // A corner measured from the page's edges within a pixel of the claimed one (the outline runs
        // through the page's edge pixels, half a pixel inside its true edge, which puts a corner up to 0.8 px inside).
        double nearest = 1e9;
        for (const cv::Point2d& p : found) nearest = std::min(nearest, cv::norm(p - truth[i]));
        EXPECT_LT(nearest, 1.0) << "corner " << i;
        // Just inside the claimed corner is that corner's colour: the corners are in the right order.
        const cv::Point2d inside = truth[i] + (centre - truth[i]) * 0.04;
        const cv::Vec3b px = frame.at<cv::Vec3b>(cvRound(inside.y), cvRound(inside.x));
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(px[ch], expected[i][ch], 60) << "corner " << i << " channel " << ch;
    }
    EXPECT_NEAR(visibleShare(truth, size), 1.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Views, GroundTruthTest,
                         ::testing::Values(WarpCase{0, 0, 0.5, 640, 480}, WarpCase{45, 30, 0.6, 640, 480},
                                           WarpCase{65, -20, 0.8, 1280, 720},
                                           // Small on the frame: the page is shrunk before it is warped.
                                           WarpCase{20, 170, 0.15, 640, 480}));

TEST(SequenceRenderer, FramesCarryTheirGroundTruth) {
    SequenceCondition c;
    c.name = "leave";
    c.leaveAndReturn = true;
    const cv::Mat page = markedPage();
    const cv::Size size(320, 240);
    const int frames = SequenceRenderer::kCourseFrames;
    const SequenceRenderer renderer(page, c, size, frames, 3);
    bool wentOut = false;
    for (int i = 0; i < frames; ++i) {
        const SequenceFrame f = renderer.render(i);
        ASSERT_EQ(f.image.size(), size);
        ASSERT_EQ(f.image.type(), CV_8UC3);
        const auto expected = pageCorners(renderer.homographyAt(i), page.size());
        for (std::size_t k = 0; k < 4; ++k) EXPECT_LT(cv::norm(f.corners[k] - expected[k]), 1e-9);
        EXPECT_EQ(f.still, i < renderer.stillFrames());
        if (f.visibleShare == 0) wentOut = true;
    }
    EXPECT_TRUE(wentOut) << "the page never left the frame";
    EXPECT_GT(renderer.render(0).visibleShare, 0.99);
    EXPECT_GT(renderer.render(frames - 1).visibleShare, 0.99) << "the page did not come back";
    // The still opening does not move, and the same frame renders the same pixels.
    EXPECT_LT(cv::norm(renderer.render(0).corners[0] - renderer.render(1).corners[0]), 1e-9);
    EXPECT_EQ(cv::norm(renderer.render(5).image, renderer.render(5).image, cv::NORM_INF), 0);
}

TEST(SequenceRenderer, VisibleShareOfAPartlyOutQuad) {
    const std::array<cv::Point2d, 4> half = {cv::Point2d(-50, 10), {50, 10}, {50, 110}, {-50, 110}};
    EXPECT_NEAR(visibleShare(half, {200, 200}), 0.5, 1e-3);
    const std::array<cv::Point2d, 4> out = {cv::Point2d(-150, 10), {-50, 10}, {-50, 110}, {-150, 110}};
    EXPECT_NEAR(visibleShare(out, {200, 200}), 0.0, 1e-6);
}

}  // namespace
}  // namespace arbook
