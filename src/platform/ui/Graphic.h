#pragma once
// Something drawn on a UI element's rectangle (an Image or a Text). A graphic with `raycastTarget`
// set takes the pointer over its rectangle; cleared, the pointer passes through to what lies below.
// A switched-off graphic is neither drawn nor hit.

#include "platform/Component.h"
#include "platform/Math.h"

namespace arbook {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};    // tint (and opacity) the graphic is drawn with
    bool raycastTarget = true;  // takes the pointer over its rectangle

    // Abstract: only its kinds are made.
    ~Graphic() override = 0;

    // Whether this graphic takes the pointer now (switched on and a raycast target).
    bool takesPointer() const { return enabled() && raycastTarget; }
    // Bound operation.
    void setRaycastTarget(bool on) { raycastTarget = on; }
};

}  // namespace arbook
