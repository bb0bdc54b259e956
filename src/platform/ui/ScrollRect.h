#pragma once
// A scroll view: its element is the viewport, `content` (a RectTransform below it) the larger area
// that moves inside it. The normalized position says which part shows: x 0 is the content's left
// edge at the viewport's left, 1 its right edge at the viewport's right; y 0 is the bottom edge at
// the bottom, 1 the top edge at the top. A drag on the view (or on anything in it that does not take
// drags itself) scrolls along the switched-on axes, never past the content's edges.
//
// The normalized position is the state: setting it places the content, and onValueChanged fires
// only when it changes (so two views that follow each other settle at once). Without content the
// position is kept and reported all the same. Layout assumes an unturned view.

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/UIWidget.h"

namespace arbook {

class RectTransform;

class ScrollRect : public UIWidget, public DragHandler {
public:
    Ref<RectTransform> content;  // what moves inside the view
    bool horizontal = true;      // drags scroll sideways
    bool vertical = true;        // drags scroll up and down
    float normalizedX = 0;       // 0: left edges aligned, 1: right edges
    float normalizedY = 1;       // 0: bottom edges aligned, 1: top edges
    Event<float, float> onValueChanged;  // (x, y)

    // Sets both coordinates (each clamped to 0..1) and places the content; fires onValueChanged when
    // the position changes. Non-numbers leave a coordinate as it was.
    void setNormalizedPosition(float x, float y);
    void setNormalizedPositionWithoutNotify(float x, float y);
    // One coordinate. Bound operations "SetNormalizedX" and "SetNormalizedY".
    void setNormalizedX(float x) { setNormalizedPosition(x, normalizedY); }
    void setNormalizedY(float y) { setNormalizedPosition(normalizedX, y); }
    // Scrolls as a drag by `screenDelta` would.
    void scrollBy(Vec2 screenDelta);
    // Moves the content to where the normalized position says.
    void placeContent();

    // Hooks and pointer handlers: called by the runtime and by UIInput only.
    void onStart() override;
    void onDrag(const PointerEvent& e) override;

private:
    void set(float x, float y, bool notify);
    // Content width and height minus the viewport's (what can be scrolled), per axis.
    Vec2 hiddenSize() const;
};

}  // namespace arbook
