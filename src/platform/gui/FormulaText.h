#pragma once
// A field that shows a formula written in formula markup ("x^{2}+\frac{1}{2}"). For now the markup
// is kept and shown as text; typeset drawing comes later and reads the same text.

#include <string>

#include "platform/Component.h"

namespace arbook {

class FormulaText : public Component {
public:
    // The markup, exactly as set: nothing is trimmed or normalised (scene data gives the start text).
    std::string text;

    // Replaces the markup. Bound as "SetText".
    void setText(std::string markup) { text = std::move(markup); }
};

}  // namespace arbook
