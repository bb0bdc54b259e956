// The benchmark's figures on a hand-made table of frames whose right answers are worked out here.

#include "bench/tracker/TrackerMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace arbook {
namespace {

using Corners = std::array<cv::Point2d, 4>;

Corners square(double x0, double y0, double side) { return {cv::Point2d(x0, y0), {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}}; }

Corners shifted(const Corners& c, double dx) {
    Corners out = c;
    for (auto& p : out) p.x += dx;
    return out;
}

TEST(TrackerMetrics, FiguresOfAHandMadeSequence) {
    const cv::Size frame(100, 100);
    const Corners page = square(20, 20, 60), gone = square(200, 20, 60), half = square(70, 20, 60);
    struct Row {
        Corners truth;
        double visible;
        bool still;
        std::optional<double> shift;  // estimate = truth shifted by this; none: no pose
        TrackerStatus status;
        double ms;
    };
    const std::vector<Row> rows = {
        {page, 1, true, std::nullopt, TrackerStatus::NoPose, 5},  // missed: fails, status wrong
        {page, 1, true, 1.0, TrackerStatus::Detected, 6},         // first success, frame 2
        {page, 1, true, -1.0, TrackerStatus::Tracked, 2},
        {page, 1, true, 10.0, TrackerStatus::Tracked, 3},         // within 15, not 5
        {page, 1, false, 20.0, TrackerStatus::Tracked, 4},        // a pose, but off
        {gone, 0, false, std::nullopt, TrackerStatus::NoPose, 7},  // out of view and said so
        {gone, 0, false, 0.0, TrackerStatus::Tracked, 8},          // a pose of nothing: status wrong, no precision
        {half, 0.5, false, 0.0, TrackerStatus::Tracked, 1},        // partly out but not ExtendedTracked
    };
    std::vector<FrameTruth> truth;
    std::vector<FrameOutput> output;
    for (const Row& r : rows) {
        truth.push_back({r.truth, r.visible, r.still, frame});
        FrameOutput o;
        if (r.shift) o.corners = shifted(r.truth, *r.shift);
        o.status = r.status;
        o.ms = r.ms;
        output.push_back(o);
    }
    const SequenceMetrics m = computeMetrics(truth, output);
    EXPECT_DOUBLE_EQ(m.success, 4.0 / 6);  // frames 1, 2, 3, 7 of the six in view
    EXPECT_EQ(m.posedFrames, 5);
    EXPECT_DOUBLE_EQ(m.p5, 3.0 / 5);   // frames 1, 2, 7
    EXPECT_DOUBLE_EQ(m.p15, 4.0 / 5);  // and 3
    EXPECT_EQ(m.firstDetectFrames, 2);
    // Corner errors of the posed frames: 0, 1, 1, 10, 20 (by shift): the middle one is a shift of 1.
    EXPECT_DOUBLE_EQ(m.medianCornerPx, cornerError(shifted(page, 1.0), page));
    EXPECT_GT(m.medianCornerPx, 0);
    // Still frames with a pose are off by +1, -1, +10: RMS about their mean 10/3.
    EXPECT_NEAR(m.jitterPx, std::sqrt((std::pow(1 - 10.0 / 3, 2) + std::pow(-1 - 10.0 / 3, 2) + std::pow(10 - 10.0 / 3, 2)) / 3), 1e-9);
    EXPECT_DOUBLE_EQ(m.statusAccuracy, 5.0 / 8);  // frames 0, 6 and 7 wrong
    // Searching after frames without a pose (0, 1, 6), following after frames with one.
    EXPECT_DOUBLE_EQ(m.detectMsP50, 6);
    EXPECT_NEAR(m.detectMsP95, 7.8, 1e-9);
    EXPECT_DOUBLE_EQ(m.trackMsP50, 3);
    EXPECT_NEAR(m.trackMsP95, 6.4, 1e-9);
    EXPECT_DOUBLE_EQ(m.allMsP50, 4.5);
}

TEST(TrackerMetrics, NothingToMeasureIsNotANumber) {
    const cv::Size frame(100, 100);
    std::vector<FrameTruth> truth(3, FrameTruth{square(20, 20, 60), 1, true, frame});
    std::vector<FrameOutput> output(3);
    const SequenceMetrics m = computeMetrics(truth, output);
    EXPECT_DOUBLE_EQ(m.success, 0);
    EXPECT_TRUE(std::isnan(m.p5));
    EXPECT_TRUE(std::isnan(m.jitterPx));
    EXPECT_EQ(m.firstDetectFrames, 0);
    EXPECT_TRUE(std::isnan(m.trackMsP50));
    EXPECT_THROW(computeMetrics(truth, std::vector<FrameOutput>(2)), std::invalid_argument);
}

TEST(TrackerMetrics, StatusJudgement) {
    const cv::Size frame(100, 100);
    struct Case {
        Corners corners;
        double visible;
        TrackerStatus status;
        std::optional<bool> right;
    };
    const Corners inside = square(20, 20, 60), out = square(70, 20, 60), onEdge = square(1, 20, 60);
    const std::vector<Case> cases = {
        {inside, 1, TrackerStatus::Tracked, true},          {inside, 1, TrackerStatus::Detected, true},
        {inside, 1, TrackerStatus::Limited, true},          {inside, 1, TrackerStatus::ExtendedTracked, false},
        {inside, 1, TrackerStatus::NoPose, false},          {out, 0.5, TrackerStatus::ExtendedTracked, true},
        {out, 0.5, TrackerStatus::Tracked, false},          {onEdge, 1, TrackerStatus::ExtendedTracked, true},
        {onEdge, 1, TrackerStatus::Tracked, true},          {out, 0.3, TrackerStatus::NoPose, std::nullopt},
        {out, 0.3, TrackerStatus::Tracked, std::nullopt},   {out, 0.0, TrackerStatus::NoPose, true},
        {out, 0.0, TrackerStatus::ExtendedTracked, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(statusRight(cases[i].status, {cases[i].corners, cases[i].visible, false, frame}), cases[i].right) << "case " << i;
    }
    EXPECT_EQ(statusFromCorners(std::nullopt, frame), TrackerStatus::NoPose);
    EXPECT_EQ(statusFromCorners(inside, frame), TrackerStatus::Tracked);
    EXPECT_EQ(statusFromCorners(out, frame), TrackerStatus::ExtendedTracked);
}

TEST(TrackerMetrics, PercentileAndCornerError) {
    EXPECT_TRUE(std::isnan(percentile({}, 0.5)));
    EXPECT_DOUBLE_EQ(percentile({4}, 0.95), 4);
    EXPECT_DOUBLE_EQ(percentile({3, 1, 2}, 0.5), 2);
    EXPECT_DOUBLE_EQ(percentile({1, 2}, 1.0), 2);
    const Corners a = square(0, 0, 10);
    Corners b = a;
    b[0] += cv::Point2d(3, 4);  // 5 px off at one corner of four
    EXPECT_DOUBLE_EQ(cornerError(b, a), 1.25);
}

}  // namespace
}  // namespace arbook
