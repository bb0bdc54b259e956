#include "marker/PinchZoom1.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(PinchZoom1) { type.base<PinchZoom>(); }

}  // namespace arbook
