#pragma once
// The browser's localStorage as a KeyValueItems store. A setItem that returns has been taken by the
// browser and is there on the next visit; one that throws (storage full, or switched off for the
// page) is a refused write.

#include "backends/keyvalue/KeyValueItems.h"

namespace arbook {

class LocalStorageItems : public KeyValueItems {
public:
    std::optional<std::string> get(const std::string& name) const override;
    bool set(const std::string& name, const std::string& value) override;
    bool remove(const std::string& name) override;
    std::vector<std::string> names(const std::string& prefix) const override;
};

}  // namespace arbook
