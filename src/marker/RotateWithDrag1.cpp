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
        if (touches[0].phase != TouchPhase::Moved || touches[1].phase != TouchPhase::Moved) return;
        const Vec2 m = (touches[0].delta + touches[1].delta) * 0.5f;
        h = speedTwoFingerDragY * m.y;
        w = speedTwoFingerDragX * m.x;
        if (missing_.check(*this, bool(content), "content")) content->translate(Vec3(w, 0, 0), Space::World);
        if (missing_.check(*this, bool(contentCam), "contentCam"))
            tiltWithinLimits(*contentCam, dragSign(invertY, h), limitY_min, limitY_max);
    }
}

void RotateWithDrag1::onLateUpdate() {
    if (missing_.check(*this, bool(contentCam), "contentCam")) clampPivotTilt(*contentCam, limitY_min, limitY_max);
}

ARBOOK_REGISTER(RotateWithDrag1) {
    type.about("the plain member of the drag-turning family");
    type.required("content", &RotateWithDrag1::content, "panned sideways by two fingers")
        .required("contentModel", &RotateWithDrag1::contentModel, "turned by one finger")
        .field("contentCam", &RotateWithDrag1::contentCam,
               "camera pivot tilted by two fingers; \"CamPos\" when unset at start")
        .field("isDragWithTwoFinger", &RotateWithDrag1::isDragWithTwoFinger,
               "one finger only turns about Y; two fingers pan `content` and tilt the camera pivot")
        .field("invertX", &RotateWithDrag1::invertX, "turns the other way for horizontal drags")
        .field("invertY", &RotateWithDrag1::invertY, "turns the other way for vertical drags")
        .state(
            "limitY_min", [](const RotateWithDrag1& r) { return r.limitYMin(); },
            "the lowest tilt of the camera pivot, degrees (with isLimitY)")
        .field("limitY_max", &RotateWithDrag1::limitY_max,
               "the highest tilt of the camera pivot, degrees (with isLimitY)")
        .field("h", &RotateWithDrag1::h, "last vertical drag amount, degrees")
        .field("w", &RotateWithDrag1::w, "last horizontal drag amount, degrees (turns) or world units (pan)")
        .field("speedOneFingerDragX", &RotateWithDrag1::speedOneFingerDragX,
               "degrees of turn per pixel of a one-finger horizontal drag")
        .field("speedTwoFingerDragX", &RotateWithDrag1::speedTwoFingerDragX,
               "world units of pan per pixel of a two-finger horizontal drag")
        .field("speedTwoFingerDragY", &RotateWithDrag1::speedTwoFingerDragY,
               "degrees of tilt per pixel of a two-finger vertical drag");
}

}  // namespace arbook
