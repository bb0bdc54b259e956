#pragma once
// The root of a screen-space UI: the elements below it are drawn and take the pointer.
//
// A root canvas (no Canvas above it) covers the whole screen. Root canvases are stacked by
// `sortOrder` (higher on top), equal orders by scene order (later on top). A Canvas below another one
// is drawn in its parent canvas's order, as part of it; switching it off hides its subtree. A
// switched-off canvas (setEnabled(false)) draws nothing and takes no pointer.

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class Canvas : public Component {
public:
    int sortOrder = 0;  // root canvases with higher orders lie on top
    // The camera node that draws this canvas and through which it takes touches; empty: drawn over
    // everything, straight on the screen. A node reference, so that the UI does not depend on the
    // camera component's kind.
    Ref<Node> camera;

    // The root canvas that `node` belongs to (the Canvas highest above it, or on it), or nullptr.
    static Canvas* rootCanvasOf(const Node& node);
    // Whether this canvas has no Canvas above it.
    bool isRoot() const;
    // Bound operation: switches the canvas on or off.
    void setCanvasEnabled(bool on) { setEnabled(on); }
};

}  // namespace arbook
