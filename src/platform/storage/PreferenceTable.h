#pragma once
// The typed values of a preference store held in memory: the whole of the in-memory store and the
// read cache of a store kept on disk, so both answer wrong-kind reads the same way.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace arbook {

// The kind of a stored preference value; the numbers are stable (a store on disk keeps them).
enum class PreferenceKind { Int = 0, Float = 1, String = 2 };

using PreferenceValue = std::variant<int, float, std::string>;

// The kind of a value.
PreferenceKind preferenceKind(const PreferenceValue& value);

class PreferenceTable {
public:
    // True if the key holds a value of any kind.
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    // The typed reads of PreferenceStore: the fallback for an absent key or another kind.
    int getInt(std::string_view key, int fallback) const;
    float getFloat(std::string_view key, float fallback) const;
    std::string getString(std::string_view key, std::string_view fallback) const;

    // Stores (or replaces) the value under key.
    void set(std::string_view key, PreferenceValue value);
    // Forgets the key's value, if any.
    void remove(std::string_view key);
    // Forgets every value.
    void clear() { values_.clear(); }
    // How many keys hold a value.
    std::size_t size() const { return values_.size(); }

private:
    const PreferenceValue* find(std::string_view key) const;
    std::map<std::string, PreferenceValue, std::less<>> values_;
};

}  // namespace arbook
