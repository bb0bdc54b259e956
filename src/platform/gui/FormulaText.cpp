#include "platform/gui/FormulaText.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(FormulaText) { type.field("text", &FormulaText::text).op("SetText", &FormulaText::setText); }

}  // namespace arbook
