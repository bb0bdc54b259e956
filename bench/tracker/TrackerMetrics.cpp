/*
 * Scores a tracker's output against the ground truth of the same frames. One pass over the
 * sequence sorts each frame into counters and sample lists, judging pose error and reported status
 * separately; the shares, percentiles and jitter are worked out afterwards. A frame can count
 * towards several figures, each with its own denominator. Figures without samples become NaN
 * rather than 0, so they cannot be mistaken for a bad score.
 */
#include "bench/tracker/TrackerMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace arbook {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEdgeBand = 3;  // pixels either side of the frame edge where "partly out" is not judged

double share(int count, int of) { return of > 0 ? double(count) / of : kNaN; }

// 1: a corner clearly outside; 0: all clearly inside; -1: a corner on the edge band.
int partlyOut(const std::array<cv::Point2d, 4>& corners, cv::Size frame) {
    // The smallest of the four edge distances is negative outside the frame. In a 640x480 frame a
    // corner at (642, 100) gives -2, within the band, so the result is -1 unless another corner
    // lies more than 3 px out, which decides at once.
    bool outside = false, edge = false;
    for (const cv::Point2d& c : corners) {
        const double inside = std::min({c.x, c.y, frame.width - c.x, frame.height - c.y});
        if (inside < -kEdgeBand) outside = true;
        else if (inside < kEdgeBand) edge = true;
    }
    return outside ? 1 : edge ? -1 : 0;
}

}  // namespace

// Corners are paired by index, so both arrays must start at the same corner and run the same way
// round. Errors of 0, 0, 0 and 20 px average to 5.
double cornerError(const std::array<cv::Point2d, 4>& estimate, const std::array<cv::Point2d, 4>& truth) {
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) sum += cv::norm(estimate[i] - truth[i]);
    return sum / 4;
}

// Taken by value because it is sorted here. For 10, 20, 40 and q = 0.95 the position is 1.9,
// giving 20 + 20 * 0.9 = 38.
double percentile(std::vector<double> values, double q) {
    if (values.empty()) return kNaN;
    std::sort(values.begin(), values.end());
    const double at = std::clamp(q, 0.0, 1.0) * double(values.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (at - double(lo));
}

std::optional<bool> statusRight(TrackerStatus status, const FrameTruth& truth) {
    if (truth.visibleShare <= kOutOfViewShare) return status == TrackerStatus::NoPose;
    if (truth.visibleShare < kInViewShare) return std::nullopt;
    if (status == TrackerStatus::NoPose) return false;
    const int out = partlyOut(truth.corners, truth.frameSize);
    // Too close to the edge to tell the posed statuses apart, so any status other than NoPose
    // passes.
    if (out < 0) return true;
    return (status == TrackerStatus::ExtendedTracked) == (out == 1);
}

TrackerStatus statusFromCorners(const std::optional<std::array<cv::Point2d, 4>>& corners, cv::Size frameSize) {
    if (!corners) return TrackerStatus::NoPose;
    for (const cv::Point2d& c : *corners) {
        // No tolerance here: a corner exactly on the edge is still inside, one just beyond it is
        // not.
        if (c.x < 0 || c.y < 0 || c.x > frameSize.width || c.y > frameSize.height) return TrackerStatus::ExtendedTracked;
    }
    return TrackerStatus::Tracked;
}

SequenceMetrics computeMetrics(const std::vector<FrameTruth>& truth, const std::vector<FrameOutput>& output) {
    if (truth.size() != output.size()) throw std::invalid_argument("computeMetrics: truth and output differ in length");
    SequenceMetrics m;
    int inView = 0, inViewOk = 0, within5 = 0, within15 = 0, judged = 0, right = 0;
    std::vector<double> detectMs, trackMs, posedErrors;
    std::vector<std::array<cv::Point2d, 4>> stillCorners;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        const FrameTruth& t = truth[i];
        const FrameOutput& o = output[i];
        // Chosen by the tracker's own previous output, not by the truth; the first frame has no
        // predecessor and counts as a search.
        const bool followed = i > 0 && output[i - 1].corners.has_value();
        (followed ? trackMs : detectMs).push_back(o.ms);
        if (const auto r = statusRight(o.status, t)) {
            ++judged;
            right += *r ? 1 : 0;
        }
        const double error = o.corners ? cornerError(*o.corners, t.corners) : kNaN;
        if (t.visibleShare >= kInViewShare) {
            // Counted with or without a pose, so a missed frame lowers success but not p5 or p15:
            // 10 frames in view with 6 accurate poses give success 0.6 and p5 1.0.
            ++inView;
            if (o.corners && error < kSuccessPx) ++inViewOk;
        }
        if (o.corners && t.visibleShare > kOutOfViewShare) {
            ++m.posedFrames;
            posedErrors.push_back(error);
            within5 += error < 5 ? 1 : 0;
            within15 += error < 15 ? 1 : 0;
        }
        // Zero doubles as "not found yet", hence the 1-based number, which keeps a hit on the
        // first frame distinct from none.
        if (m.firstDetectFrames == 0 && o.corners && error < kSuccessPx) m.firstDetectFrames = static_cast<int>(i) + 1;
        if (t.still && o.corners) stillCorners.push_back(*o.corners);
    }
    m.success = share(inViewOk, inView);
    m.p5 = share(within5, m.posedFrames);
    m.p15 = share(within15, m.posedFrames);
    m.statusAccuracy = share(right, judged);
    m.medianCornerPx = percentile(posedErrors, 0.5);
    m.jitterPx = kNaN;
    // The mean comes from the same poses, so a single one would show no scatter at all; below
    // three the figure stays NaN.
    if (stillCorners.size() >= 3) {
        std::array<cv::Point2d, 4> mean{};
        for (const auto& cs : stillCorners) {
            for (std::size_t c = 0; c < 4; ++c) mean[c] += cs[c] * (1.0 / double(stillCorners.size()));
        }
        double sum = 0;
        for (const auto& cs : stillCorners) {
            for (std::size_t c = 0; c < 4; ++c) sum += (cs[c] - mean[c]).dot(cs[c] - mean[c]);
        }
        // Averaged over every corner of every still pose: if each corner sits 1 px from its own
        // mean, the result is 1. A constant offset from the truth does not show here, only in the
        // corner error.
        m.jitterPx = std::sqrt(sum / double(4 * stillCorners.size()));
    }
    // Pooled from the samples, since the median of all frames cannot be derived from the two
    // separate medians.
    std::vector<double> all = detectMs;
    all.insert(all.end(), trackMs.begin(), trackMs.end());
    m.allMsP50 = percentile(all, 0.5);
    m.detectMsP50 = percentile(detectMs, 0.5);
    m.detectMsP95 = percentile(detectMs, 0.95);
    m.trackMsP50 = percentile(trackMs, 0.5);
    m.trackMsP95 = percentile(trackMs, 0.95);
    return m;
}

}  // namespace arbook
