#pragma once
// The pinhole model of the camera: focal lengths and principal point, in pixels.

#include <opencv2/core.hpp>

namespace arbook {

struct CameraIntrinsics {
    double fx = 0, fy = 0;  // focal lengths
    double cx = 0, cy = 0;  // principal point

    // Square pixels, principal point at the centre, focal length from the horizontal field of view
    // (degrees; values outside 1..179 fall back to 60): what most webcams and phones come close to.
    static CameraIntrinsics fromFieldOfView(cv::Size frame, double horizontalDegrees);
    // The 3x3 camera matrix.
    cv::Matx33d matrix() const { return {fx, 0, cx, 0, fy, cy, 0, 0, 1}; }
    // Whether the focal lengths are usable (finite and positive).
    bool valid() const;
};

}  // namespace arbook
