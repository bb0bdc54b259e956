/*
 * Registers what drawn elements have in common and defines their base destructor.
 */
#include "platform/ui/Graphic.h"

#include "platform/Registry.h"

namespace arbook {

// Pure virtual, yet it needs this body: the destructor of every derived class calls it.
Graphic::~Graphic() = default;

ARBOOK_REGISTER(Graphic) {
    type.about("something drawn on a UI element's rectangle (an Image or a Text)");
    type.field("color", &Graphic::color, "tint of the picture or text (RGBA)")
        .field("raycastTarget", &Graphic::raycastTarget, "takes the pointer over its rectangle")
        .op("SetRaycastTarget", &Graphic::setRaycastTarget, {"on"},
            "lets the element take the pointer, or not");
}

}  // namespace arbook
