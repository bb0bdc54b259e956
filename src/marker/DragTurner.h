#pragma once
// The scene data that every finger-drag turning component carries (RotateWithDrag, RotateWithDrag1,
// RotateWithDrag2), declared and registered once here; each member decides what its gestures do with
// it. ModalDragTurner adds the fields that choose the one-finger mode.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"

namespace arbook {

class Node;

class DragTurner : public Component {
public:
    // --- scene data ---
    Ref<Node> content;       // panned sideways by two fingers
    Ref<Node> contentModel;  // turned by one finger
    Ref<Node> contentCam;    // camera pivot tilted by vertical drags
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

    // Every member reads its gestures each frame.
    void onUpdate() override = 0;

protected:
    // The two-finger drag: `content` pans along world X by the fingers' mean horizontal move, and the
    // camera pivot tilts by their mean vertical move while its tilt lies within the limits.
    void panAndTilt(Vec2 delta0, Vec2 delta1);

    float limitY_min = 0;
    MissingOnce missing_;
};

// A drag turner whose one-finger drag may also turn vertically: as a trackball, or by tilting the
// camera pivot, with the tilt limit held after each frame when asked.
class ModalDragTurner : public DragTurner {
public:
    // --- scene data ---
    bool isLimitY = false;
    bool isTrackball = false;
    float speedOneFingerDragY = 0.1f;
};

}  // namespace arbook
