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
    type.field("content", &RotateWithDrag2::content)
        .required("contentModel", &RotateWithDrag2::contentModel)
        .field("contentCam", &RotateWithDrag2::contentCam)
        .field("isDragWithTwoFinger", &RotateWithDrag2::isDragWithTwoFinger)
        .field("isLimitY", &RotateWithDrag2::isLimitY)
        .field("isTrackball", &RotateWithDrag2::isTrackball)
        .field("invertX", &RotateWithDrag2::invertX)
        .field("invertY", &RotateWithDrag2::invertY)
        .state("limitY_min", [](const RotateWithDrag2& r) { return r.limitYMin(); })
        .field("limitY_max", &RotateWithDrag2::limitY_max)
        .field("h", &RotateWithDrag2::h)
        .field("w", &RotateWithDrag2::w)
        .field("speedOneFingerDragX", &RotateWithDrag2::speedOneFingerDragX)
        .field("speedOneFingerDragY", &RotateWithDrag2::speedOneFingerDragY)
        .field("speedTwoFingerDragX", &RotateWithDrag2::speedTwoFingerDragX)
        .field("speedTwoFingerDragY", &RotateWithDrag2::speedTwoFingerDragY);
}

}  // namespace arbook
