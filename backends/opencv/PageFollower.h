#pragma once
// Follows one recognised page from frame to frame with pyramidal Lucas-Kanade optical flow on its
// inlier points: far cheaper than detecting it again, and steadier.

#include <opencv2/core.hpp>
#include <vector>

#include "backends/opencv/PageDetector.h"

namespace arbook {

class PageFollower {
public:
    // Fewest points that still give a pose.
    static constexpr int kMinPoints = 10;

    // Starts following the page of `detection` in `gray`, the frame it was found in: its inliers and
    // the good corners for optical flow inside the page's outline there.
    void start(const PageDetection& detection, const cv::Mat& gray, cv::Size pageSize);
    // Stops following.
    void stop() { active_ = false; }
    bool active() const { return active_; }

    // Moves the points from `previous` to `current` (grey frames of the same size); the points that
    // flow consistently both ways and agree on one homography survive. False, and stopped, when too few do.
    bool follow(const cv::Mat& previous, const cv::Mat& current);

    const cv::Matx33d& homography() const { return homography_; }
    // Points followed now, and at the last start.
    int points() const { return static_cast<int>(framePoints_.size()); }
    int startPoints() const { return startPoints_; }

private:
    bool active_ = false;
    cv::Matx33d homography_;
    std::vector<cv::Point2f> pagePoints_, framePoints_;
    int startPoints_ = 0;
};

}  // namespace arbook
