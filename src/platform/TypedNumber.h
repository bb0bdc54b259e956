#pragma once
// Numbers as a pupil types them into a field: blanks at either end are allowed, so is one sign ('+' or
// '-'); everything else must belong to the number. Anything else gives nothing, so the caller can
// leave its result as it was.
//
//   parseTypedInt(" 42 ") -> 42      parseTypedInt("4 2") -> nothing   parseTypedInt("+-1") -> nothing
//   parseTypedFloat("-1.5") -> -1.5  parseTypedFloat(".5") -> 0.5      parseTypedFloat("inf") -> nothing

#include <optional>
#include <string_view>

namespace arbook {

// A 32-bit whole number; nothing when the text is not one or it does not fit.
std::optional<int> parseTypedInt(std::string_view text);
// A decimal number ("62", "-1.5", "+3", ".5", "1e2"); nothing for anything else, words such as "inf"
// and "nan" included, and for a value beyond the float range.
std::optional<float> parseTypedFloat(std::string_view text);

}  // namespace arbook
