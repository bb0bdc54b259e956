#pragma once
// Turns a model with finger drags. One finger turns the model (about world Y, or about X and Y as a
// trackball, or about Y while tilting the camera pivot about X); with isDragWithTwoFinger, one finger
// only turns about Y and two fingers pan `content` along world X and tilt the pivot. With isLimitY
// the pivot's tilt is held within the limits after every frame.

#include "marker/MissingOnce.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace arbook {

class Node;
class TouchInput;

class RotateWithDrag : public Component {
public:
    // --- scene data ---
    Ref<Node> content;       // panned sideways by two fingers
    Ref<Node> contentModel;  // turned by one finger
    Ref<Node> contentCam;    // camera pivot tilted by vertical drags; "CamPos" when unset at start
    bool isDragWithTwoFinger = false;
    bool isLimitY = false;
    bool isTrackball = false;
    bool invertX = false;
    bool invertY = false;
    float limitY_max = 90;
    float h = 0;  // last vertical drag amount, degrees
    float w = 0;  // last horizontal drag amount, degrees (turns) or world units (pan)
    float speedOneFingerDragX = 0.1f;
    float speedOneFingerDragY = 0.1f;
    float speedTwoFingerDragX = 0.01f;
    float speedTwoFingerDragY = 0.2f;

    // Lower tilt limit in degrees; not scene data.
    float limitYMin() const { return limitY_min; }

    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    // This frame's touches, or nullptr when the app has no touch input.
    const TouchInput* touchInput();
    void oneFinger(Vec2 delta);
    void twoFingers(Vec2 delta0, Vec2 delta1);

    float limitY_min = 0;
    MissingOnce missing_;
};

}  // namespace arbook
