#pragma once
// Settings of a run: the book's settings file, overridden by the command line or a scenario's
// `setting KEY VALUE`. Plain string values; readers convert and fall back to their default.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace arbook {

class Settings {
public:
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
    std::optional<std::string> find(std::string_view key) const;
    std::string get(std::string_view key, std::string_view fallback = "") const;
    double getNumber(std::string_view key, double fallback) const;
    bool getBool(std::string_view key, bool fallback) const;
    const std::map<std::string, std::string, std::less<>>& all() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace arbook
