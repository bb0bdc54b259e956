#pragma once
// The trackball member of the drag-turning family: one finger turns the model about world X and Y in
// one turn, an upward drag turning it forward (positive about X, unless invertY); two fingers do
// nothing, and the camera pivot is neither looked up nor limited. It carries the same fields as
// RotateWithDrag so that scene data can swap one for the other.

#include "marker/MissingOnce.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class Node;

class RotateWithDrag2 : public Component {
public:
    // --- scene data ---
    Ref<Node> content;       // not used by this variant
    Ref<Node> contentModel;  // turned by one finger
    Ref<Node> contentCam;    // not used by this variant
    bool isDragWithTwoFinger = false;
    bool isLimitY = false;
    bool isTrackball = false;
    bool invertX = false;
    bool invertY = false;
    float limitY_max = 90;
    float h = 0;  // last vertical drag amount, degrees
    float w = 0;  // last horizontal drag amount, degrees
    float speedOneFingerDragX = 0.1f;
    float speedOneFingerDragY = 0.1f;
    float speedTwoFingerDragX = 0.01f;
    float speedTwoFingerDragY = 0.2f;

    // Lower tilt limit in degrees; not scene data.
    float limitYMin() const { return limitY_min; }

    void onUpdate() override;

private:
    float limitY_min = 0;
    MissingOnce missing_;
};

}  // namespace arbook
