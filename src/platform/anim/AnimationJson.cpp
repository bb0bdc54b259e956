/*
 * Wraps JSON access so that malformed input surfaces as a FormatError with a readable place.
 * Callers first check an object's shape with expectObject, then fetch members by key; the typed
 * readers share one lookup and build their messages through at().
 */
#include "platform/anim/AnimationJson.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace arbook::animjson {

// "curves[0]" and "time" give "curves[0].time"; a top-level key stands alone.
std::string at(std::string_view where, std::string_view key) {
    return where.empty() ? std::string(key) : std::string(where) + "." + std::string(key);
}

Json readFile(const std::filesystem::path& file) {
    std::error_code ec;
    // With the error code passed in, a failed lookup yields false instead of a filesystem
    // exception, so it ends in the same FormatError.
    if (!std::filesystem::is_regular_file(file, ec)) throw FormatError("file not found");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FormatError("cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::exception& e) {
        // Translated so that callers need to handle only one exception type for bad content.
        throw FormatError(std::string("not valid JSON: ") + e.what());
    }
}

void expectObject(const Json& j, std::string_view where, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) {
        throw FormatError((where.empty() ? std::string("the file") : std::string(where)) +
                          " must be an object, found " + jsonKindName(j));
    }
    // A misspelt key such as "lenght" is reported here; otherwise an optional setting would
    // silently fall back to its default.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (auto a : allowed) known = known || a == it.key();
        if (!known) throw FormatError(at(where, it.key()) + ": unknown key");
    }
}

void expectArray(const Json& j, std::string_view where) {
    if (!j.is_array()) throw FormatError(std::string(where) + " must be a list, found " + jsonKindName(j));
}

namespace {
// The pointer refers into obj and must not outlive it. A key holding JSON null counts as present,
// so the readers reject it as the wrong kind rather than using the fallback.
const Json* member(const Json& obj, std::string_view key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}
double asNumber(const Json& v, std::string_view where, std::string_view key) {
    if (!v.is_number()) throw FormatError(at(where, key) + " must be a number, found " + jsonKindName(v));
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw FormatError(at(where, key) + " must be a finite number");
    return d;
}
}  // namespace

double number(const Json& obj, std::string_view key, std::string_view where) {
    const Json* v = member(obj, key);
    if (!v) throw FormatError(at(where, key) + ": missing");
    return asNumber(*v, where, key);
}

double number(const Json& obj, std::string_view key, std::string_view where, double fallback) {
    const Json* v = member(obj, key);
    return v ? asNumber(*v, where, key) : fallback;
}

int integer(const Json& obj, std::string_view key, std::string_view where, int fallback) {
    const Json* v = member(obj, key);
    if (!v) return fallback;
    // A number written as 1.0 is refused too, since it is stored as a float.
    if (!v->is_number_integer())
        throw FormatError(at(where, key) + " must be an integer, found " + v->dump());
    // Read in a wider type first, so 3000000000 fails the range test instead of being changed by
    // the cast to int.
    const auto i = v->get<long long>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
        throw FormatError(at(where, key) + " is out of range");
    }
    return static_cast<int>(i);
}

std::string text(const Json& obj, std::string_view key, std::string_view where) {
    const Json* v = member(obj, key);
    if (!v) throw FormatError(at(where, key) + ": missing");
    if (!v->is_string()) throw FormatError(at(where, key) + " must be a string, found " + jsonKindName(*v));
    return v->get<std::string>();
}

std::string text(const Json& obj, std::string_view key, std::string_view where, std::string_view fallback) {
    // The fallback covers only a missing key; a value that is not a string still throws.
    return member(obj, key) ? text(obj, key, where) : std::string(fallback);
}

bool flag(const Json& obj, std::string_view key, std::string_view where, bool fallback) {
    const Json* v = member(obj, key);
    if (!v) return fallback;
    // Numbers and strings are not converted, so 1 or "true" is an error.
    if (!v->is_boolean()) throw FormatError(at(where, key) + " must be true or false, found " + v->dump());
    return v->get<bool>();
}

}  // namespace arbook::animjson
