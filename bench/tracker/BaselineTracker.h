#pragma once
// The benchmark's baseline: what most people write first for finding a page in a camera frame.
// Per frame: ORB features, brute-force Hamming matching against each page with Lowe's ratio test,
// a RANSAC homography. No index, no frame-to-frame tracking, no filtering.

#include <array>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <optional>
#include <vector>

namespace arbook {

class BaselineTracker {
public:
    // Features taken from each frame.
    static constexpr int kFrameFeatures = 1000;
    // Features taken from each page.
    static constexpr int kPageFeatures = 500;
    // Fewest RANSAC inliers that make a recognition.
    static constexpr int kMinInliers = 15;

    // A baseline for `pages` (grey page images, as the tracker's dataset holds them).
    explicit BaselineTracker(const std::vector<cv::Mat>& pages);

    // Finds the pages in `frame` (grey or BGR): per page, its corners (TL, TR, BR, BL) when found.
    std::vector<std::optional<std::array<cv::Point2d, 4>>> locate(const cv::Mat& frame) const;

private:
    struct Page {
        cv::Size size;
        std::vector<cv::KeyPoint> keypoints;
        cv::Mat descriptors;
    };
    std::vector<Page> pages_;
    cv::Ptr<cv::ORB> orb_;
};

}  // namespace arbook
