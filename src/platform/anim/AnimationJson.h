#pragma once
// Reading the animation asset files (clips, animator controllers): strict JSON helpers that report
// the first problem with its place in the file ("curves[1].keys[0]: \"time\" must be a number").

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/FieldTraits.h"

namespace arbook::animjson {

// A problem in an asset file; what() holds its place and what is wrong.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The parsed contents of a file. Throws FormatError when it cannot be read or is not JSON.
Json readFile(const std::filesystem::path& file);

// Throws FormatError unless `j` is an object whose keys are all in `allowed`.
void expectObject(const Json& j, std::string_view where, std::initializer_list<std::string_view> allowed);
// Throws FormatError unless `j` is an array.
void expectArray(const Json& j, std::string_view where);

// Members of an object; `where` names the object. Throw FormatError when the value is missing (for
// the forms without a fallback) or of the wrong kind.
double number(const Json& obj, std::string_view key, std::string_view where);
double number(const Json& obj, std::string_view key, std::string_view where, double fallback);
int integer(const Json& obj, std::string_view key, std::string_view where, int fallback);
std::string text(const Json& obj, std::string_view key, std::string_view where);
std::string text(const Json& obj, std::string_view key, std::string_view where, std::string_view fallback);
bool flag(const Json& obj, std::string_view key, std::string_view where, bool fallback);

// "where.key" or "key" when where is empty, for messages.
std::string at(std::string_view where, std::string_view key);

}  // namespace arbook::animjson
