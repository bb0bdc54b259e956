#pragma once
// Lines up the children of a UI element, one after another: from the top edge down (a column) or
// from the left edge rightwards (a row), in child order, `spacing` layout pixels apart and `padding`
// from that edge. Only active children with a RectTransform take a place; inactive ones keep theirs
// and take none. Along the line a child's anchoredPosition is set; across it, it is left as it is.
// Children are placed when the group starts and again after every frame's per-frame work (late
// update), so elements a lesson creates during a frame are in their places when the frame is drawn.

#include "platform/Component.h"
#include "platform/FieldTraits.h"

namespace arbook {

enum class LayoutDirection { Vertical, Horizontal };

class LayoutGroup : public Component {
public:
    LayoutDirection direction = LayoutDirection::Vertical;
    float spacing = 0;  // layout pixels between two children
    float padding = 0;  // layout pixels between the start edge and the first child

    // Places the children now.
    void arrange();

    void onStart() override { arrange(); }
    void onLateUpdate() override { arrange(); }
};

}  // namespace arbook

ARBOOK_ENUM(arbook::LayoutDirection, {"Vertical", "Horizontal"});
