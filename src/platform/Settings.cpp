/*
 * Looks settings up by key and converts their text on each read, so nothing converted is stored
 * and a missing or unreadable value gives the caller's fallback.
 */
#include "platform/Settings.h"

#include <cstdlib>

namespace arbook {

std::optional<std::string> Settings::find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Settings::get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

double Settings::getNumber(std::string_view key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    // The whole text must be the number: "12px" stops at 'p' and gives the fallback. Empty text
    // also ends at '\0', so it needs its own test.
    return end && *end == '\0' && !it->second.empty() ? v : fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // The match is exact, so "True" gives the fallback.
    if (it->second == "true" || it->second == "1" || it->second == "yes" || it->second == "on") return true;
    if (it->second == "false" || it->second == "0" || it->second == "no" || it->second == "off") return false;
    return fallback;
}

}  // namespace arbook
