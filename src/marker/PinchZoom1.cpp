/*
 * Registers PinchZoom1 with PinchZoom as its base, adding no fields.
 */
#include "marker/PinchZoom1.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(PinchZoom1) {
    type.about("the same pinch zoom as PinchZoom, under its own name");
    type.base<PinchZoom>();
}

}  // namespace arbook
