#include "marker/ClickAsButton.h"

#include <string>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(ClickAsButton) {
    type.about("a tap on the node's collider only logs which object was tapped (\"Click => Parent_Name\")");
}

void ClickAsButton::onColliderTap() {
    // A root has no parent: its part of the line stays empty.
    const Node* parent = node().parent();
    log().info("Click => " + (parent ? parent->name() : std::string()) + "_" + node().name());
}

}  // namespace arbook
