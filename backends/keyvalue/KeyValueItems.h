#pragma once
// A store of text items by text name that keeps each write when the call returns, or says it could
// not: a browser's localStorage (backends/web/LocalStorageItems), or a map in tests. Names and values
// given to it are printable ASCII (ItemPreferenceStore encodes everything else).

#include <optional>
#include <string>
#include <vector>

namespace arbook {

class KeyValueItems {
public:
    virtual ~KeyValueItems() = default;
    // The value of the item called `name`, if there is one.
    virtual std::optional<std::string> get(const std::string& name) const = 0;
    // Stores `value` under `name`; false when the store refused it (full, switched off).
    virtual bool set(const std::string& name, const std::string& value) = 0;
    // Removes the item; false when the store refused.
    virtual bool remove(const std::string& name) = 0;
    // The names of every item that starts with `prefix`.
    virtual std::vector<std::string> names(const std::string& prefix) const = 0;
};

}  // namespace arbook
