#include "platform/ui/Canvas.h"

#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Canvas) {
    type.field("sortOrder", &Canvas::sortOrder)
        .field("camera", &Canvas::camera)
        .op("SetEnabled", &Canvas::setCanvasEnabled);
}

Canvas* Canvas::rootCanvasOf(const Node& node) {
    Canvas* found = nullptr;
    for (const Node* n = &node; n; n = n->parent()) {
        if (auto* c = n->getComponent<Canvas>()) found = c;
    }
    return found;
}

bool Canvas::isRoot() const {
    for (const Node* n = node().parent(); n; n = n->parent()) {
        if (n->getComponent<Canvas>()) return false;
    }
    return true;
}

}  // namespace arbook
