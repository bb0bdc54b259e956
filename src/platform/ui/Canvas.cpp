#include "platform/ui/Canvas.h"

#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Canvas) {
    type.about("the root of a screen-space UI");
    type.field("sortOrder", &Canvas::sortOrder, "root canvases with higher orders lie on top")
        .field("camera", &Canvas::camera,
               "the camera node that draws this canvas and through which it takes touches")
        .op("SetEnabled", &Canvas::setCanvasEnabled, {"on"},
            "switches the canvas (and so the whole UI below it) on or off");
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
