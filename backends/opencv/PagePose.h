#pragma once
// Where a recognised page is: its corners in the frame and its pose relative to the camera.

#include <array>
#include <opencv2/core.hpp>
#include <optional>

#include "backends/opencv/CameraIntrinsics.h"

namespace arbook {

struct PagePose {
    cv::Matx33d homography;              // page image pixels to frame pixels
    std::array<cv::Point2d, 4> corners;  // page corners in the frame: top-left, top-right, bottom-right, bottom-left
    cv::Matx33d rotation;                // page axes (x right, y down the page, z into it) in camera axes
    cv::Vec3d translation;               // page centre in camera axes, metres (z forward)
};

// The pose of a page of `pageSize` pixels and `width` metres seen through `homography` by a camera of
// `intrinsics`; nullopt when the homography cannot be a view of the page from in front of it.
std::optional<PagePose> poseFromHomography(const cv::Matx33d& homography, cv::Size pageSize, double width,
                                           const CameraIntrinsics& intrinsics);

// The page's outer corners in its own image's pixels, top-left, top-right, bottom-right, bottom-left.
// Pixel (0, 0) is centred on (0, 0) (OpenCV's convention, which keypoints and flow follow), so the
// page's edges lie half a pixel outside the outermost pixel centres: at -0.5 and width - 0.5.
std::array<cv::Point2d, 4> pageOutline(cv::Size pageSize);

// The page's outer corners through `homography`.
std::array<cv::Point2d, 4> projectCorners(const cv::Matx33d& homography, cv::Size pageSize);

// Whether `homography` maps the page to a plausible view: finite, convex, not folded or tiny.
bool plausibleView(const cv::Matx33d& homography, cv::Size pageSize);

}  // namespace arbook
