/*
 * Registers FormulaText so its markup can be set as a field or replaced through SetText; neither
 * route parses or checks the markup.
 */
#include "platform/gui/FormulaText.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(FormulaText) {
    type.about("a field that shows a formula written in formula markup (\"x^{2}+\\frac{1}{2}\")");
    type.field(
            "text", &FormulaText::text,
            "the markup, exactly as set: nothing is trimmed or normalised (scene data gives the start text)")
        .op("SetText", &FormulaText::setText, {"markup"}, "replaces the markup");
}

}  // namespace arbook
