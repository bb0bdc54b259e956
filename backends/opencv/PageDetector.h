#pragma once
// Finds dataset pages in a camera frame: frame features matched through the dataset's index, then a
// RANSAC homography per candidate page that must keep enough inliers and give a plausible view.

#include <opencv2/core.hpp>
#include <vector>

#include "backends/opencv/TargetDataset.h"

namespace arbook {

// A page found in a frame.
struct PageDetection {
    int target = 0;
    cv::Matx33d homography;                // page pixels to frame pixels
    std::vector<cv::Point2f> pagePoints;   // the inlier matches, in page pixels ...
    std::vector<cv::Point2f> framePoints;  // ... and in frame pixels
};

class PageDetector {
public:
    // Fewest RANSAC inliers that make a recognition.
    static constexpr int kMinInliers = 15;
    // Features taken from a frame.
    static constexpr int kFrameFeatures = 1000;

    // A detector for the pages of `dataset`, which must outlive it.
    explicit PageDetector(const TargetDataset& dataset) : dataset_(dataset) {}

    // The pages `wanted[target]` found in the grey frame `gray`, best first (most inliers).
    std::vector<PageDetection> detect(const cv::Mat& gray, const std::vector<bool>& wanted) const;

private:
    const TargetDataset& dataset_;
};

}  // namespace arbook
