#include "marker/DragTurner.h"

#include "marker/DragTurns.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

void DragTurner::panAndTilt(Vec2 delta0, Vec2 delta1) {
    const Vec2 m = (delta0 + delta1) * 0.5f;
    h = speedTwoFingerDragY * m.y;
    w = speedTwoFingerDragX * m.x;
    if (missing_.check(*this, bool(content), "content")) content->translate(Vec3(w, 0, 0), Space::World);
    if (missing_.check(*this, bool(contentCam), "contentCam"))
        tiltWithinLimits(*contentCam, dragSign(invertY, h), limitY_min, limitY_max);
}

// `content` is not required here: RotateWithDrag2 never pans, so the members that do require it.
ARBOOK_REGISTER(DragTurner) {
    type.about("turns a model with finger drags: the fields every member of the drag-turning family shares");
    type.field("content", &DragTurner::content, "panned sideways by two fingers")
        .required("contentModel", &DragTurner::contentModel, "turned by one finger")
        .field("contentCam", &DragTurner::contentCam,
               "the camera pivot tilted by drags; \"CamPos\" when unset at start")
        .field("isDragWithTwoFinger", &DragTurner::isDragWithTwoFinger,
               "one finger only turns about Y; two fingers pan `content` and tilt the camera pivot")
        .field("invertX", &DragTurner::invertX, "turns the other way for horizontal drags")
        .field("invertY", &DragTurner::invertY, "turns the other way for vertical drags")
        .state(
            "limitY_min", [](const DragTurner& r) { return r.limitYMin(); },
            "the lowest tilt of the camera pivot, degrees")
        .field("limitY_max", &DragTurner::limitY_max, "the highest tilt of the camera pivot, degrees")
        .field("h", &DragTurner::h, "last vertical drag amount, degrees")
        .field("w", &DragTurner::w, "last horizontal drag amount, degrees (turns) or world units (pan)")
        .field("speedOneFingerDragX", &DragTurner::speedOneFingerDragX,
               "degrees of turn per pixel of a one-finger horizontal drag")
        .field("speedTwoFingerDragX", &DragTurner::speedTwoFingerDragX,
               "world units of pan per pixel of a two-finger horizontal drag")
        .field("speedTwoFingerDragY", &DragTurner::speedTwoFingerDragY,
               "degrees of tilt per pixel of a two-finger vertical drag");
}

ARBOOK_REGISTER(ModalDragTurner) {
    type.about("a drag turner with a trackball mode and a tilt limit");
    type.base<DragTurner>()
        .field("isLimitY", &ModalDragTurner::isLimitY,
               "holds the camera pivot's tilt within limitY_min and limitY_max")
        .field("isTrackball", &ModalDragTurner::isTrackball,
               "one finger turns the model about X and Y like a trackball")
        .field("speedOneFingerDragY", &ModalDragTurner::speedOneFingerDragY,
               "degrees of turn per pixel of a one-finger vertical drag");
}

}  // namespace arbook
