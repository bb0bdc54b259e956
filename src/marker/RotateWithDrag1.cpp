/*
 * Turns the model about Y with one moving finger and hands two moving fingers to panAndTilt when
 * isDragWithTwoFinger is set. onStart fills an unset contentCam, the pivot that onLateUpdate then
 * clamps.
 */
#include "marker/RotateWithDrag1.h"

#include "marker/DragTurns.h"
#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/input/TouchInput.h"

namespace arbook {

void RotateWithDrag1::onStart() {
    if (!contentCam) contentCam = app().find("CamPos");
}

void RotateWithDrag1::onUpdate() {
    const TouchInput* input = app().services().find<TouchInput>();
    if (!missing_.check(*this, input != nullptr, "the touch input service")) return;
    const auto& touches = input->touches();
    if (touches.size() == 1) {
        if (touches[0].phase != TouchPhase::Moved) return;
        w = speedOneFingerDragX * touches[0].delta.x;
        if (missing_.check(*this, bool(contentModel), "contentModel")) turnAboutWorld(*contentModel, 0, dragSign(invertX, w));
    } else if (touches.size() == 2 && isDragWithTwoFinger) {
        // One finger at rest is enough to skip the frame.
        if (touches[0].phase != TouchPhase::Moved || touches[1].phase != TouchPhase::Moved) return;
        panAndTilt(touches[0].delta, touches[1].delta);
    }
}

void RotateWithDrag1::onLateUpdate() {
    // Unlike RotateWithDrag, no isLimitY test comes first: the clamp runs on each late update,
    // with or without touches.
    if (missing_.check(*this, bool(contentCam), "contentCam")) clampPivotTilt(*contentCam, limitY_min, limitY_max);
}

ARBOOK_REGISTER(RotateWithDrag1) { type.base<DragTurner>().requiredInherited("content"); }

}  // namespace arbook
