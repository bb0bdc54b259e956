#pragma once
// A page pose found by OpenCV, in the platform's terms (platform/tracker/TargetPose.h).
//
// OpenCV's camera frame is x right, y down, z forward, and its page frame x right along the page, y down
// the page, z into it. The AR camera's frame is x right, y up, z forward (left-handed), and the marker
// node's frame x to the page's right edge, y out of the page towards the viewer, z to its top edge.
// With F = diag(1, -1, 1) (OpenCV camera to ours) and P the marker's axes in OpenCV's page axes
// (x, -z, -y as columns):
//
//     rotation = F * R * P        position = F * t / width
//
// F and P are both mirrors, so the product is a rotation. A page held square and upright in front of
// the camera (R = identity) gets squareToCamera().

#include "backends/opencv/CameraIntrinsics.h"
#include "backends/opencv/PagePose.h"
#include "platform/tracker/TargetPose.h"

namespace arbook {

// The marker's pose relative to the camera for a page seen at `pose`, printed `width` x `height`
// metres (positions in page widths; a width of 0 or below counts as 1 metre).
TargetPose pageInCameraSpace(const PagePose& pose, double width, double height);

// The lens of pictures `frame` in size taken with `intrinsics`.
CameraLens lensOf(const CameraIntrinsics& intrinsics, cv::Size frame);

}  // namespace arbook
