#pragma once
// A value between `min` and `max` chosen along the element's width (left is `min`): a press sets the
// value under the pointer and a drag follows it, while the slider is interactable. Setting the value
// from code (setValue) clamps it, rounds it with `wholeNumbers`, and fires onValueChanged when it
// changes; setValueWithoutNotify does not fire. A value that is not a number is refused.

#include "platform/Event.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/Selectable.h"

namespace arbook {

class Slider : public Selectable, public PointerDownHandler, public DragHandler {
public:
    float min = 0;               // the value at the left end
    float max = 1;               // the value at the right end
    float value = 0;             // the state
    bool wholeNumbers = false;   // values are rounded to whole numbers
    Event<float> onValueChanged; // the new value, on every change

    // Bound operation "SetValue".
    void setValue(float v);
    // Bound operation "SetValueWithoutNotify".
    void setValueWithoutNotify(float v);
    // The value as a fraction from min (0) to max (1); 0 when min equals max.
    float normalizedValue() const;
    void setNormalizedValue(float fraction);
    // The value `v` would become: clamped between the bounds and rounded with wholeNumbers.
    float clampValue(float v) const;

    // Hooks and pointer handlers: called by the runtime and by UIInput only.
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

private:
    void set(float v, bool notify);
    void follow(Vec2 screen);
};

}  // namespace arbook
