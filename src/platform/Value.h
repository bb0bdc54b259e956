#pragma once
// Literal argument values of bound operations: int, float, bool or string.

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace arbook {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

// The type name of an argument type, as scene data and `arbook types` spell it.
template <class T>
constexpr std::string_view argTypeName() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) return "bool";
    else if constexpr (std::is_same_v<U, int>) return "int";
    else if constexpr (std::is_same_v<U, float>) return "float";
    else if constexpr (std::is_same_v<U, std::string>) return "string";
    else static_assert(sizeof(U) == 0, "bound operations take int, float, bool or string arguments");
}

std::string_view valueTypeName(const Value& v);
std::string valueText(const Value& v);

// Converts `v` for a parameter of type `type` ("int", "float", "bool", "string"); an int converts to a
// float, nothing else converts. Returns false when the kinds do not fit.
bool convertValue(const Value& v, std::string_view type, Value& out);

// Parses scenario text for a parameter of `type`: 12, 1.5, true/false, or any text for string.
bool parseValue(std::string_view text, std::string_view type, Value& out);

template <class T>
T valueAs(const Value& v) {
    using U = std::remove_cvref_t<T>;
    return std::get<U>(v);
}

}  // namespace arbook
