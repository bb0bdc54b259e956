#pragma once
// A rectangle in GUI pixels: origin top-left of the screen, y down.

#include "platform/FieldTraits.h"
#include "platform/Math.h"

namespace arbook {

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Whether `p` lies inside: left and top edges included, right and bottom edges not. An empty
    // or negative rectangle contains nothing.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const GuiRect&, const GuiRect&) = default;

    static void describe(RecordBuilder<GuiRect>& r) {
        r.name("GuiRect")
            .field("x", &GuiRect::x)
            .field("y", &GuiRect::y)
            .field("width", &GuiRect::width)
            .field("height", &GuiRect::height);
    }
};

}  // namespace arbook
