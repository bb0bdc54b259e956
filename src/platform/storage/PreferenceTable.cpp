/*
 * Typed reads and writes over one ordered map: each getter goes through find() and then
 * std::get_if, so an absent key and a value of another kind both end as a null pointer and give
 * the fallback.
 */
#include "platform/storage/PreferenceTable.h"

namespace arbook {

PreferenceKind preferenceKind(const PreferenceValue& value) {
    // Relies on the variant's alternatives standing in the order of the enum's numbers: a float
    // has index 1, which is Float.
    return static_cast<PreferenceKind>(value.index());
}

const PreferenceValue* PreferenceTable::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int PreferenceTable::getInt(std::string_view key, int fallback) const {
    const PreferenceValue* v = find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : fallback;
}

float PreferenceTable::getFloat(std::string_view key, float fallback) const {
    const PreferenceValue* v = find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string PreferenceTable::getString(std::string_view key, std::string_view fallback) const {
    const PreferenceValue* v = find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

void PreferenceTable::set(std::string_view key, PreferenceValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // Assigning the whole variant lets the kind change too, as from int to text.
        it->second = std::move(value);
    }
}

void PreferenceTable::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace arbook
