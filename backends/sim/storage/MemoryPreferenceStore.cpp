/*
 * Forwards each write to the in-memory table and then returns durable_, so the result reflects the
 * setting and not the key: removing an absent key also reports success while durable_ is true.
 */
#include "backends/sim/storage/MemoryPreferenceStore.h"

namespace arbook {

bool MemoryPreferenceStore::setInt(std::string_view key, int value) {
    table_.set(key, value);
    return durable_;
}

bool MemoryPreferenceStore::setFloat(std::string_view key, float value) {
    table_.set(key, value);
    return durable_;
}

bool MemoryPreferenceStore::setString(std::string_view key, std::string_view value) {
    table_.set(key, std::string(value));
    return durable_;
}

bool MemoryPreferenceStore::remove(std::string_view key) {
    table_.remove(key);
    return durable_;
}

bool MemoryPreferenceStore::removeAll() {
    table_.clear();
    return durable_;
}

}  // namespace arbook
