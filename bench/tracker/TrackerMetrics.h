#pragma once
// The figures of the tracker benchmark, from per-frame ground truth and per-frame tracker output.

#include <array>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "platform/tracker/TrackerStatus.h"

namespace arbook {

// What was true in one frame.
struct FrameTruth {
    std::array<cv::Point2d, 4> corners;  // TL, TR, BR, BL, frame pixels
    double visibleShare = 0;             // share of the page inside the frame
    bool still = false;                  // the page has not moved since the sequence started
    cv::Size frameSize;
};

// What a tracker said about one frame.
struct FrameOutput {
    std::optional<std::array<cv::Point2d, 4>> corners;  // set when it gave a pose
    TrackerStatus status = TrackerStatus::NoPose;
    double ms = 0;  // time it took on this frame
};

// A page at least this much inside the frame is in view: a tracker should give its pose.
inline constexpr double kInViewShare = 0.5;
// A page at most this much inside the frame is out of view: a tracker should give no pose.
inline constexpr double kOutOfViewShare = 0.05;
// A pose whose mean corner error is under this many pixels is a success.
inline constexpr double kSuccessPx = 15;

// The figures of one sequence. Shares are 0..1; NaN where there is nothing to measure.
struct SequenceMetrics {
    double success = 0;          // in-view frames with a pose within kSuccessPx
    double p5 = 0, p15 = 0;      // frames with a pose (page at least partly in view) within 5 / 15 px
    int posedFrames = 0;         // frames p5 and p15 are taken over
    int firstDetectFrames = 0;   // 1-based frame of the first pose within kSuccessPx; 0: never
    double medianCornerPx = 0;   // median corner error over the frames p5 and p15 are taken over
    double jitterPx = 0;         // RMS distance of the corners from their mean over the still frames with a pose
    double statusAccuracy = 0;   // in- and out-of-view frames whose status says what is true
    double detectMsP50 = 0, detectMsP95 = 0;  // frames after a frame without a pose: the tracker searches
    double trackMsP50 = 0, trackMsP95 = 0;    // frames after a frame with a pose: the tracker follows
    double allMsP50 = 0;                      // every frame
};

// Mean distance between estimated and true corners.
double cornerError(const std::array<cv::Point2d, 4>& estimate, const std::array<cv::Point2d, 4>& truth);

// The value at share `q` (0..1) of `values`, interpolated between neighbours; NaN when empty.
double percentile(std::vector<double> values, double q);

// Whether `status` is the right one for a frame of `truth`; nullopt when the frame is neither in nor
// out of view (no status is wrong then). In view it must give a pose, ExtendedTracked exactly when a
// corner is clearly (3 px) outside the frame; out of view it must give none.
std::optional<bool> statusRight(TrackerStatus status, const FrameTruth& truth);

// The figures of a sequence; `truth` and `output` are per frame, the same length.
SequenceMetrics computeMetrics(const std::vector<FrameTruth>& truth, const std::vector<FrameOutput>& output);

// The status a tracker without statuses earns with `corners`: Tracked inside the frame,
// ExtendedTracked when a corner is outside, NoPose without corners.
TrackerStatus statusFromCorners(const std::optional<std::array<cv::Point2d, 4>>& corners, cv::Size frameSize);

}  // namespace arbook
