#include "platform/ui/Graphic.h"

#include "platform/Registry.h"

namespace arbook {

Graphic::~Graphic() = default;

ARBOOK_REGISTER(Graphic) {
    type.field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .op("SetRaycastTarget", &Graphic::setRaycastTarget);
}

}  // namespace arbook
