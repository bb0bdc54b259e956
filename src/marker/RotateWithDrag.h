#pragma once
// Turns a model with finger drags. One finger turns the model (about world Y, or about X and Y as a
// trackball, or about Y while tilting the camera pivot about X); with isDragWithTwoFinger, one finger
// only turns about Y and two fingers pan `content` along world X and tilt the pivot. With isLimitY
// the pivot's tilt is held within the limits after every frame. The pivot is the node "CamPos" when
// contentCam is unset at start.

#include "marker/DragTurner.h"

namespace arbook {

class TouchInput;

class RotateWithDrag : public ModalDragTurner {
public:
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    // This frame's touches, or nullptr when the app has no touch input.
    const TouchInput* touchInput();
    void oneFinger(Vec2 delta);
};

}  // namespace arbook
