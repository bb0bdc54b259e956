/*
 * Turns pointer positions and values given by code into one stored number. A press or drag goes
 * through follow, which makes a fraction of the element's local width, and setNormalizedValue,
 * which makes a value between the bounds. That path and the setters meet in set, which alone
 * refuses, clamps, compares, stores and notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(Slider) {
    type.about("a value between `min` and `max` chosen along the element's width (left is `min`)");
    type.base<Selectable>()
        .field("min", &Slider::min, "the value at the left end")
        .field("max", &Slider::max, "the value at the right end")
        .field("value", &Slider::value, "the chosen value")
        .field("wholeNumbers", &Slider::wholeNumbers, "values are rounded to whole numbers")
        .field("onValueChanged", &Slider::onValueChanged, "the new value, on every change")
        .op("SetValue", &Slider::setValue, {"v"}, "sets the value and fires onValueChanged when it changes")
        .op("SetValueWithoutNotify", &Slider::setValueWithoutNotify, {"v"},
            "sets the value without the event");
}

float Slider::clampValue(float v) const {
    // The bounds may stand in either order, but std::clamp needs the lower one first: with min 10
    // and max 0, 12 becomes 10.
    const float lo = std::min(min, max), hi = std::max(min, max);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Rounding may step past a bound that is not whole.
    return std::clamp(v, lo, hi);
}

void Slider::set(float v, bool notify) {
    if (std::isnan(v)) return;
    v = clampValue(v);
    // Compared after clamping, so a drag that continues past an end fires no further events.
    if (v == value) return;
    value = v;
    if (notify) onValueChanged(value);
}

void Slider::setValue(float v) { set(v, true); }

void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
    if (max == min) return 0;
    // Reversed bounds work too: min 10, max 0 and value 7.5 give -2.5 / -10 = 0.25.
    return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float fraction) {
    if (std::isnan(fraction)) return;
    setValue(min + (max - min) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::follow(Vec2 screen) {
    if (!isInteractable()) return;
    const ScreenFrame f = RectTransform::frameOf(node());
    const float width = f.localMax().x - f.localMin().x;
    // Written as a negation so that a NaN width is refused as well as zero, before the division.
    if (!(width > 0)) return;
    setNormalizedValue((f.toLocal(screen).x - f.localMin().x) / width);
}

void Slider::onPointerDown(const PointerEvent& e) { follow(e.position); }

void Slider::onDrag(const PointerEvent& e) { follow(e.position); }

}  // namespace arbook
