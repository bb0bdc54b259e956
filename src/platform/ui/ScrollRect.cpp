/*
 * Keeps a scrolled content area in step with a normalized position. Drags and the position setters
 * all end in set(), which cleans the values, stores them, moves the content and only then
 * notifies. Placement is computed from the bounds on the screen, so the content's own pivot and
 * anchor do not matter.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(ScrollRect) {
    type.about("a scroll view: its element is the viewport, `content` the larger area that moves inside it");
    type.field("content", &ScrollRect::content, "what moves inside the view")
        .field("horizontal", &ScrollRect::horizontal, "drags scroll sideways")
        .field("vertical", &ScrollRect::vertical, "drags scroll up and down")
        .field("normalizedX", &ScrollRect::normalizedX, "0: left edges aligned, 1: right edges")
        .field("normalizedY", &ScrollRect::normalizedY, "0: bottom edges aligned, 1: top edges")
        .field("onValueChanged", &ScrollRect::onValueChanged,
               "the new normalised position (x, y), on every change")
        .op("SetNormalizedX", &ScrollRect::setNormalizedX, {"x"},
            "scrolls to that horizontal position, 0 to 1")
        .op("SetNormalizedY", &ScrollRect::setNormalizedY, {"y"},
            "scrolls to that vertical position, 0 to 1");
}

void ScrollRect::set(float x, float y, bool notify) {
    // Must come before the clamp, which lets a NaN through; a NaN also differs from itself and
    // would count as a change every time.
    if (std::isnan(x)) x = normalizedX;
    if (std::isnan(y)) y = normalizedY;
    x = std::clamp(x, 0.0f, 1.0f);
    y = std::clamp(y, 0.0f, 1.0f);
    const bool changed = x != normalizedX || y != normalizedY;
    normalizedX = x;
    normalizedY = y;
    placeContent();
    // Fired last, so listeners see the stored position and the moved content. A listener that sets
    // the same position again finds nothing changed, which ends the recursion.
    if (changed && notify) onValueChanged(normalizedX, normalizedY);
}

void ScrollRect::setNormalizedPosition(float x, float y) { set(x, y, true); }

void ScrollRect::setNormalizedPositionWithoutNotify(float x, float y) { set(x, y, false); }

Vec2 ScrollRect::hiddenSize() const {
    if (!content) return {0, 0};
    const ScreenFrame view = RectTransform::frameOf(node());
    const ScreenFrame c = content->frame();
    // Negative on an axis where the content is smaller than the view.
    return (c.boundsMax() - c.boundsMin()) - (view.boundsMax() - view.boundsMin());
}

void ScrollRect::placeContent() {
    RectTransform* c = content.get();
    if (!c) return;
    const ScreenFrame view = RectTransform::frameOf(node());
    const Vec2 hidden = hiddenSize();
    // With a view 400 wide starting at x 100 and content 1000 wide, 600 is hidden: position 0.5
    // puts the content's left edge at 100 - 300 = -200, and position 1 at -500, so its right edge
    // meets the view's at 500.
    const Vec2 wantMin = view.boundsMin() - Vec2(normalizedX, normalizedY) * hidden;
    // Moves by the remaining difference, so calling this again without a change leaves the content
    // in place.
    c->moveOnScreen(wantMin - c->frame().boundsMin());
}

void ScrollRect::scrollBy(Vec2 delta) {
    const Vec2 hidden = hiddenSize();
    float x = normalizedX, y = normalizedY;
    // Moving the content right shows more of its left part: the position goes down.
    if (horizontal && hidden.x > 0) x -= delta.x / hidden.x;
    if (vertical && hidden.y > 0) y -= delta.y / hidden.y;
    setNormalizedPosition(x, y);
}

// Applies the initial position to the layout without firing onValueChanged.
void ScrollRect::onStart() { placeContent(); }

void ScrollRect::onDrag(const PointerEvent& e) { scrollBy(e.delta); }

}  // namespace arbook
