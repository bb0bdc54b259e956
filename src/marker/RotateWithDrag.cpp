/*
 * Sorts each frame's touches by count: one moving finger goes to oneFinger, two go to panAndTilt
 * when isDragWithTwoFinger is set, and other counts do nothing. The tilt limit waits for
 * onLateUpdate, so it acts on the pivot after the frame's drags have turned it.
 */
#include "marker/RotateWithDrag.h"

#include "marker/DragTurns.h"
#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/input/TouchInput.h"

namespace arbook {

void RotateWithDrag::onStart() {
    if (!contentCam) contentCam = app().find("CamPos");
}

const TouchInput* RotateWithDrag::touchInput() {
    const TouchInput* input = app().services().find<TouchInput>();
    missing_.check(*this, input != nullptr, "the touch input service");
    return input;
}

void RotateWithDrag::onUpdate() {
    const TouchInput* input = touchInput();
    if (!input) return;
    const auto& touches = input->touches();
    if (touches.size() == 1) {
        if (touches[0].phase != TouchPhase::Moved) return;
        oneFinger(touches[0].delta);
    } else if (touches.size() == 2 && isDragWithTwoFinger) {
        // Both fingers have to be moving; resting one of them stops the pan and tilt.
        if (touches[0].phase != TouchPhase::Moved || touches[1].phase != TouchPhase::Moved) return;
        panAndTilt(touches[0].delta, touches[1].delta);
    }
}

void RotateWithDrag::oneFinger(Vec2 delta) {
    w = speedOneFingerDragX * delta.x;
    // Tested before isTrackball, so with both flags set one finger turns the model about Y alone
    // and h keeps its old value.
    if (isDragWithTwoFinger) {
        if (missing_.check(*this, bool(contentModel), "contentModel")) turnAboutWorld(*contentModel, 0, dragSign(invertX, w));
        return;
    }
    h = speedOneFingerDragY * delta.y;
    if (isTrackball) {
        if (missing_.check(*this, bool(contentModel), "contentModel"))
            turnAboutWorld(*contentModel, dragSign(invertY, h), dragSign(invertX, w));
        return;
    }
    // Model and pivot are checked separately, so either one still turns when the other is unset.
    if (missing_.check(*this, bool(contentModel), "contentModel")) turnAboutWorld(*contentModel, 0, dragSign(invertX, w));
    if (missing_.check(*this, bool(contentCam), "contentCam")) turnAboutWorld(*contentCam, dragSign(invertY, h), 0);
}

void RotateWithDrag::onLateUpdate() {
    if (!isLimitY) return;
    if (missing_.check(*this, bool(contentCam), "contentCam")) clampPivotTilt(*contentCam, limitY_min, limitY_max);
}

ARBOOK_REGISTER(RotateWithDrag) { type.base<ModalDragTurner>().requiredInherited("content"); }

}  // namespace arbook
