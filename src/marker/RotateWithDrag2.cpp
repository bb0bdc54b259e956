#include "marker/RotateWithDrag2.h"

#include "marker/DragTurns.h"
#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/input/TouchInput.h"

namespace arbook {

void RotateWithDrag2::onUpdate() {
    const TouchInput* input = app().services().find<TouchInput>();
    if (!missing_.check(*this, input != nullptr, "the touch input service")) return;
    const auto& touches = input->touches();
    if (touches.size() != 1 || touches[0].phase != TouchPhase::Moved) return;
    w = speedOneFingerDragX * touches[0].delta.x;
    h = speedOneFingerDragY * touches[0].delta.y;
    // The vertical sign runs the other way from RotateWithDrag's trackball: -v when invertY is set.
    if (missing_.check(*this, bool(contentModel), "contentModel"))
        turnAboutWorld(*contentModel, dragSign(!invertY, h), dragSign(invertX, w));
}

ARBOOK_REGISTER(RotateWithDrag2) {
    type.about("the trackball member of the drag-turning family");
    type.field("content", &RotateWithDrag2::content, "not used by this variant")
        .required("contentModel", &RotateWithDrag2::contentModel, "turned by one finger")
        .field("contentCam", &RotateWithDrag2::contentCam, "not used by this variant")
        .field("isDragWithTwoFinger", &RotateWithDrag2::isDragWithTwoFinger,
               "one finger only turns about Y; two fingers pan `content` and tilt the camera pivot")
        .field("isLimitY", &RotateWithDrag2::isLimitY,
               "holds the camera pivot's tilt within limitY_min and limitY_max")
        .field("isTrackball", &RotateWithDrag2::isTrackball,
               "one finger turns the model about X and Y like a trackball")
        .field("invertX", &RotateWithDrag2::invertX, "turns the other way for horizontal drags")
        .field("invertY", &RotateWithDrag2::invertY, "turns the other way for vertical drags")
        .state(
            "limitY_min", [](const RotateWithDrag2& r) { return r.limitYMin(); },
            "the lowest tilt of the camera pivot, degrees (with isLimitY)")
        .field("limitY_max", &RotateWithDrag2::limitY_max,
               "the highest tilt of the camera pivot, degrees (with isLimitY)")
        .field("h", &RotateWithDrag2::h, "last vertical drag amount, degrees")
        .field("w", &RotateWithDrag2::w, "last horizontal drag amount, degrees")
        .field("speedOneFingerDragX", &RotateWithDrag2::speedOneFingerDragX,
               "degrees of turn per pixel of a one-finger horizontal drag")
        .field("speedOneFingerDragY", &RotateWithDrag2::speedOneFingerDragY,
               "degrees of turn per pixel of a one-finger vertical drag")
        .field("speedTwoFingerDragX", &RotateWithDrag2::speedTwoFingerDragX,
               "world units of pan per pixel of a two-finger horizontal drag")
        .field("speedTwoFingerDragY", &RotateWithDrag2::speedTwoFingerDragY,
               "degrees of tilt per pixel of a two-finger vertical drag");
}

}  // namespace arbook
