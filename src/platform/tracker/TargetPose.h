#pragma once
// Where the tracker sees a printed page, and what the tracker's camera shows.
//
// A pose is in the AR camera's own axes (+X right on the picture, +Y up, +Z forward, Camera.h) and
// gives the marker node's pose relative to that camera: its origin at the page centre, the page in its
// X-Z plane, +X towards the page's right edge, +Z towards its top edge, +Y out of the page towards the
// viewer. Positions are in page widths, so content authored in page widths fits the page at any printed
// size. A page held square and upright in front of the camera has the rotation squareToCamera().

#include <optional>

#include "platform/Math.h"

namespace arbook {

struct TargetPose {
    Vec3 position{0, 0, 0};          // page centre in the camera's axes, page widths
    Quat rotation = kIdentityRotation;  // the marker node's axes in the camera's axes
    Vec2 pageSize{0.21f, 0.297f};    // the page's printed width and height, metres
};

// The rotation of a page facing the camera squarely, its top edge up the picture: -90 degrees about X.
Quat squareToCamera();

// The pictures a tracker analyses: their size in pixels and the camera's intrinsics for that size.
struct CameraLens {
    int width = 0, height = 0;  // picture size, pixels
    double fx = 0, fy = 0;      // focal lengths, pixels
};

// The part of a picture `imageWidth` x `imageHeight` that fills a screen of the given size when the
// picture is scaled to cover it, centred, aspect kept: (u0, v0, u1, v1) as shares of the picture's
// width and height, v from the top. The whole picture for a size below 1.
Vec4 coverCrop(int imageWidth, int imageHeight, int screenWidth, int screenHeight);

// The vertical field of view, degrees, that a camera drawn over the covering part of the lens's picture
// (coverCrop) needs for content to line up with what the picture shows. Nothing for an unusable lens.
std::optional<float> shownFieldOfView(const CameraLens& lens, int screenWidth, int screenHeight);

}  // namespace arbook
