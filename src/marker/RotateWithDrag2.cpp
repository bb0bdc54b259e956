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

ARBOOK_REGISTER(RotateWithDrag2) { type.base<ModalDragTurner>(); }

}  // namespace arbook
