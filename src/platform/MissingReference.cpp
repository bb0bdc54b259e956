/*
 * Builds the error line from the component's type name, its node's path and the field, and sends
 * it to the component's log.
 */
#include "platform/MissingReference.h"

#include <string>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace arbook {

bool reportMissing(const Component& component, std::string_view field) {
    component.log().error(component.typeName() + " on " + component.node().path() + ": " + std::string(field) +
                          " is not set");
    return false;
}

}  // namespace arbook
