/*
 * Holds the two-finger gesture shared by the drag turners and registers their common fields.
 * panAndTilt averages the two finger moves, keeps the scaled amounts in h and w, then pans the
 * content and tilts the camera pivot from them.
 */
#include "marker/DragTurner.h"

#include "marker/DragTurns.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

void DragTurner::panAndTilt(Vec2 delta0, Vec2 delta1) {
    // At the default speeds, moves of (10, 4) and (20, 8) average to (15, 6), so h is 1.2 degrees
    // and w is 0.15 world units; with invertY clear the tilt is -1.2.
    const Vec2 m = (delta0 + delta1) * 0.5f;
    h = speedTwoFingerDragY * m.y;
    w = speedTwoFingerDragX * m.x;
    // The two references are checked separately, so a missing content still lets the camera tilt,
    // and each gap is logged once.
    if (missing_.check(*this, bool(content), "content")) content->translate(Vec3(w, 0, 0), Space::World);
    if (missing_.check(*this, bool(contentCam), "contentCam"))
        tiltWithinLimits(*contentCam, dragSign(invertY, h), limitY_min, limitY_max);
}

// `content` is not required here: RotateWithDrag2 never pans, so the members that do require it.
ARBOOK_REGISTER(DragTurner) {
    type.field("content", &DragTurner::content)
        .required("contentModel", &DragTurner::contentModel)
        .field("contentCam", &DragTurner::contentCam)
        .field("isDragWithTwoFinger", &DragTurner::isDragWithTwoFinger)
        .field("invertX", &DragTurner::invertX)
        .field("invertY", &DragTurner::invertY)
        .state("limitY_min", [](const DragTurner& r) { return r.limitYMin(); })
        .field("limitY_max", &DragTurner::limitY_max)
        .field("h", &DragTurner::h)
        .field("w", &DragTurner::w)
        .field("speedOneFingerDragX", &DragTurner::speedOneFingerDragX)
        .field("speedTwoFingerDragX", &DragTurner::speedTwoFingerDragX)
        .field("speedTwoFingerDragY", &DragTurner::speedTwoFingerDragY);
}

ARBOOK_REGISTER(ModalDragTurner) {
    type.base<DragTurner>()
        .field("isLimitY", &ModalDragTurner::isLimitY)
        .field("isTrackball", &ModalDragTurner::isTrackball)
        .field("speedOneFingerDragY", &ModalDragTurner::speedOneFingerDragY);
}

}  // namespace arbook
