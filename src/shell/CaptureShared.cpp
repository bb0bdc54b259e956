/*
 * Registers a marker type with a description only, without fields or operations.
 */
#include "shell/CaptureShared.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(CaptureShared) {
    type.about("a marker on a node of the shared capture UI; carries no state and does nothing");
}

}  // namespace arbook
