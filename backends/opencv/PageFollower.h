#pragma once
// Follows one recognised page from frame to frame with pyramidal Lucas-Kanade optical flow on a few
// dozen well-spread points: far cheaper than detecting it again, and steadier.

#include <opencv2/core.hpp>
#include <vector>

#include "backends/opencv/PageDetector.h"

namespace arbook {

// A frame's optical flow pyramid with derivatives (cv::buildOpticalFlowPyramid), built once per frame
// and shared by every followed page.
struct FlowPyramid {
    std::vector<cv::Mat> levels;
    cv::Size size;  // of the frame
    bool empty() const { return levels.empty(); }
};

class PageFollower {
public:
    // Fewest points that still give a pose.
    static constexpr int kMinPoints = 8;
    // Points followed at most: flow cost grows with them, precision hardly beyond. Two for each cell
    // of the page's 8x8 grid, so that a page of which only a corner is in view keeps enough of them.
    static constexpr int kMaxPoints = 128;
    // Flow window side, pixels, and pyramid levels above the frame.
    static constexpr int kWindow = 11;
    static constexpr int kLevels = 3;

    // The flow pyramid of a grey frame, for follow().
    static FlowPyramid pyramid(const cv::Mat& gray);

    // Starts following the page of `detection` in `gray`, the frame it was found in: its inliers and
    // corners of the page picked there, spread over the page.
    void start(const PageDetection& detection, const cv::Mat& gray, cv::Size pageSize);
    // Stops following.
    void stop() { active_ = false; }
    bool active() const { return active_; }

    // Moves the points from the frame of `previous` to that of `current` (same size); the points that
    // agree on one homography survive, those that agree only loosely if they also flow back to where
    // they came from. False, and stopped, when too few do.
    bool follow(const FlowPyramid& previous, const FlowPyramid& current);
    // The same from grey frames (builds both pyramids).
    bool follow(const cv::Mat& previous, const cv::Mat& current);
    // Adds corners of `gray` (the frame last followed into) inside the page, where the points have thinned out,
    // up to kMaxPoints. Their page positions come from the current homography.
    void topUp(const cv::Mat& gray);

    // Takes `h` as the page's homography from now on (a finer one than the points gave): the points
    // more than `keepPixels` from where it puts their page places are dropped, the others take their
    // page places from it, so that the next frames follow on from it. False, and nothing changed,
    // when too few would be left.
    bool rebase(const cv::Matx33d& h, double keepPixels);

    const cv::Matx33d& homography() const { return homography_; }
    // Points followed now, and at the last start or top-up.
    int points() const { return static_cast<int>(framePoints_.size()); }
    int startPoints() const { return startPoints_; }
    // Mean distance (pixels) of the survivors of the last follow() from the homography fitted to them.
    double residual() const { return residual_; }
    // Of the points that flowed into the frame in the last follow(), the share that agreed on one
    // homography before any was checked further (1 after start()). Low when the view changed in a way
    // the flow did not follow.
    double agreement() const { return agreement_; }

private:
    bool active_ = false;
    cv::Matx33d homography_;
    cv::Size pageSize_;
    std::vector<cv::Point2f> pagePoints_, framePoints_;
    int startPoints_ = 0;
    double residual_ = 0;
    double agreement_ = 1;
};

}  // namespace arbook
