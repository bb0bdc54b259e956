#pragma once
// Reading a JSON file that people write by hand: a syntax error becomes one message with the file,
// line and column once, and the reason in plain words (not the JSON library's own prefix).

#include <string>
#include <vector>

#include "platform/FieldTraits.h"

namespace arbook {

// Parses `text` into `out`. False after appending "LABEL:LINE:COLUMN: malformed JSON ...: REASON" (or,
// for a value JSON cannot hold, "LABEL: malformed JSON: REASON") to `errors`.
bool parseJsonText(const std::string& text, const std::string& label, Json& out, std::vector<std::string>& errors);

}  // namespace arbook
