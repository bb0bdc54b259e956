#pragma once
// The plain member of the drag-turning family: one finger always turns the model about world Y; with
// isDragWithTwoFinger, two fingers pan `content` along world X and tilt the camera pivot; the pivot's
// tilt is held within the limits after every frame.

#include "marker/MissingOnce.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace arbook {

class Node;

class RotateWithDrag1 : public Component {
public:
    // --- scene data ---
    Ref<Node> content;       // panned sideways by two fingers
    Ref<Node> contentModel;  // turned by one finger
    Ref<Node> contentCam;    // camera pivot tilted by two fingers; "CamPos" when unset at start
    bool isDragWithTwoFinger = false;
    bool invertX = false;
    bool invertY = false;
    float limitY_max = 90;
    float h = 0;  // last vertical drag amount, degrees
    float w = 0;  // last horizontal drag amount, degrees (turns) or world units (pan)
    float speedOneFingerDragX = 0.1f;
    float speedTwoFingerDragX = 0.01f;
    float speedTwoFingerDragY = 0.2f;

    // Lower tilt limit in degrees; not scene data.
    float limitYMin() const { return limitY_min; }

    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    float limitY_min = 0;
    MissingOnce missing_;
};

}  // namespace arbook
