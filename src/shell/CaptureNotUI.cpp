/*
 * Registers a marker type with a description only: no fields and no operations.
 */
#include "shell/CaptureNotUI.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(CaptureNotUI) {
    type.about("a marker on a node of the screen-capture UI; carries no state and does nothing");
}

}  // namespace arbook
