/*
 * Supplies a trigger's rectangle on the screen and enrols the trigger with the overlap service
 * when it is enabled.
 */
#include "platform/ui/RectTrigger2D.h"

#include "platform/Registry.h"
#include "platform/ui/RectOverlap2D.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(RectTrigger2D) { type.field("size", &RectTrigger2D::size); }

ScreenFrame RectTrigger2D::area() const {
    ScreenFrame f = RectTransform::frameOf(node());
    if (size.x != 0 || size.y != 0) {
        // Must come before the next two assignments, because center() is worked out from the old
        // pivot and size.
        f.origin = f.center();
        f.pivot = {0.5f, 0.5f};
        f.size = size * f.scale;
    }
    return f;
}

void RectTrigger2D::onEnable() {
    if (registered_) return;
    // Without a service registered_ stays false, so the next enable tries again.
    if (RectOverlap2D* world = RectOverlap2D::of(app())) world->add(*this);
}

}  // namespace arbook
