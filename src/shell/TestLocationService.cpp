/*
 * Registers a placeholder type with a description only, without fields or operations.
 */
#include "shell/TestLocationService.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(TestLocationService) {
    type.about("a placeholder on a node of the start scene; carries no state and does nothing");
}

}  // namespace arbook
