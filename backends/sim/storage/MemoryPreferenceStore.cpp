#include "backends/sim/storage/MemoryPreferenceStore.h"

namespace arbook {

bool MemoryPreferenceStore::setInt(std::string_view key, int value) {
    table_.set(key, value);
    return true;
}

bool MemoryPreferenceStore::setFloat(std::string_view key, float value) {
    table_.set(key, value);
    return true;
}

bool MemoryPreferenceStore::setString(std::string_view key, std::string_view value) {
    table_.set(key, std::string(value));
    return true;
}

bool MemoryPreferenceStore::remove(std::string_view key) {
    table_.remove(key);
    return true;
}

bool MemoryPreferenceStore::removeAll() {
    table_.clear();
    return true;
}

}  // namespace arbook
