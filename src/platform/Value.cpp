/*
 * Names, prints, converts and parses the alternatives of Value. The type names passed to
 * convertValue and parseValue are the words valueTypeName returns, and both leave `out` untouched
 * when they return false.
 */
#include "platform/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace arbook {

std::string_view valueTypeName(const Value& v) {
    // The case numbers follow the order of the alternatives in Value, here and in valueText;
    // reordering the variant means changing both switches.
    switch (v.index()) {
        case 1: return "bool";
        case 2: return "int";
        case 3: return "float";
        case 4: return "string";
        default: return "nothing";
    }
}

std::string valueText(const Value& v) {
    switch (v.index()) {
        case 1: return std::get<bool>(v) ? "true" : "false";
        case 2: return std::to_string(std::get<int>(v));
        case 3: {
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, std::get<float>(v));
            // to_chars writes the shortest text that reads back as the same float (0.1f gives
            // "0.1") and no terminator, so r.ptr marks the end.
            return std::string(buf, r.ptr);
        }
        case 4: return std::get<std::string>(v);
        default: return "";
    }
}

bool convertValue(const Value& v, std::string_view type, Value& out) {
    // This comes before the name comparison, which would refuse "int" for "float".
    if (type == "float" && std::holds_alternative<int>(v)) {
        out = static_cast<float>(std::get<int>(v));
        return true;
    }
    if (valueTypeName(v) != type) return false;
    out = v;
    return true;
}

bool parseValue(std::string_view text, std::string_view type, Value& out) {
    if (type == "string") {
        out = std::string(text);
        return true;
    }
    if (type == "bool") {
        if (text == "true" || text == "True" || text == "on" || text == "yes") out = true;
        else if (text == "false" || text == "False" || text == "off" || text == "no") out = false;
        else return false;
        return true;
    }
    if (type == "int") {
        int i = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), i);
        // "12x" leaves r.ptr short of the end, and a number too large for int sets r.ec.
        if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
        out = i;
        return true;
    }
    if (type == "float") {
        // strtof needs a terminated string, which a string_view does not promise.
        const std::string s(text);
        char* end = nullptr;
        const float f = std::strtof(s.c_str(), &end);
        if (s.empty() || end != s.c_str() + s.size()) return false;
        out = f;
        return true;
    }
    return false;
}

}  // namespace arbook
