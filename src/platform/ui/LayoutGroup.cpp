#include "platform/ui/LayoutGroup.h"

#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(LayoutGroup) {
    type.about("lines up its element's active children as a column from the top or a row from the left");
    type.field("direction", &LayoutGroup::direction, "Vertical: a column from the top edge; Horizontal: a row from the left edge")
        .field("spacing", &LayoutGroup::spacing, "layout pixels between two children")
        .field("padding", &LayoutGroup::padding, "layout pixels between the start edge and the first child")
        .op("Arrange", &LayoutGroup::arrange, "places the children now");
}

void LayoutGroup::arrange() {
    auto* own = node().getComponent<RectTransform>();
    if (!own) return;  // no rectangle to line up in
    const bool column = direction == LayoutDirection::Vertical;
    // Anchored positions are measured from the parent's pivot (children without an anchor of their
    // own on that axis) or from their anchor point; the start edge is found from either.
    const float extent = column ? own->size.y : own->size.x;
    const float pivotShare = column ? own->pivot.y : own->pivot.x;
    float cursor = padding;  // distance from the start edge to the next child's near edge
    for (Node* child : node().children()) {
        if (!child->activeSelf()) continue;
        auto* rt = child->getComponent<RectTransform>();
        if (!rt) continue;
        const float length = column ? rt->size.y : rt->size.x;
        const float childPivot = column ? rt->pivot.y : rt->pivot.x;
        const float anchorShare = column ? rt->anchor.y : rt->anchor.x;
        const float from = anchorShare >= 0 ? anchorShare : pivotShare;  // the anchor point, as a share from the bottom/left
        if (column) {
            // From the top edge down: the child's top at `cursor` below it.
            const float top = extent * (1 - from) - cursor;
            rt->anchoredPosition.y = top - length * (1 - childPivot);
        } else {
            const float left = -extent * from + cursor;
            rt->anchoredPosition.x = left + length * childPivot;
        }
        cursor += length + spacing;
    }
}

}  // namespace arbook
