#pragma once
// A preference store held in memory only, for tests and headless runs: nothing survives the process,
// and every write succeeds, unless setDurable(false) makes it act as a store that lost its file
// (every write still changes what reads return, and returns false).

#include "platform/storage/PreferenceStore.h"
#include "platform/storage/PreferenceTable.h"

namespace arbook {

class MemoryPreferenceStore : public PreferenceStore {
public:
    bool has(std::string_view key) const override { return table_.has(key); }
    int getInt(std::string_view key, int fallback = 0) const override { return table_.getInt(key, fallback); }
    float getFloat(std::string_view key, float fallback = 0.0f) const override { return table_.getFloat(key, fallback); }
    std::string getString(std::string_view key, std::string_view fallback = "") const override {
        return table_.getString(key, fallback);
    }
    bool setInt(std::string_view key, int value) override;
    bool setFloat(std::string_view key, float value) override;
    bool setString(std::string_view key, std::string_view value) override;
    bool remove(std::string_view key) override;
    bool removeAll() override;

    // How many keys hold a value.
    std::size_t size() const { return table_.size(); }
    // Whether writes report success (true from the start).
    void setDurable(bool durable) { durable_ = durable; }

private:
    PreferenceTable table_;
    bool durable_ = true;
};

}  // namespace arbook
