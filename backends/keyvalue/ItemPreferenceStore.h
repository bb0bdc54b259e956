#pragma once
// The preference store of the browser app, one item per preference in a KeyValueItems store
// (localStorage): a write returns true only once the store has taken it, so a value reported stored
// is there after the page is closed, as on the desktop.
//
// Each preference is the item "PREFIX" + its key, percent-encoded (so that any key, including bytes
// that are not UTF-8, round-trips), holding its kind and value: "i:42", "f:3f800000" (the float's
// bits in hex, so that it reads back exactly) or "s:" + the text, percent-encoded. Items under the
// prefix that cannot be read are skipped with a warning. A write the store refuses is logged and
// returns false; the value stays readable for the rest of the run.

#include <memory>
#include <string>

#include "backends/keyvalue/KeyValueItems.h"
#include "platform/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/PreferenceTable.h"

namespace arbook {

class ItemPreferenceStore : public PreferenceStore {
public:
    // Loads every preference under `prefix` from `items`. `log` must outlive the store.
    ItemPreferenceStore(std::unique_ptr<KeyValueItems> items, std::string prefix, Log& log);

    bool has(std::string_view key) const override { return table_.has(key); }
    int getInt(std::string_view key, int fallback = 0) const override { return table_.getInt(key, fallback); }
    float getFloat(std::string_view key, float fallback = 0.0f) const override { return table_.getFloat(key, fallback); }
    std::string getString(std::string_view key, std::string_view fallback = "") const override {
        return table_.getString(key, fallback);
    }
    bool setInt(std::string_view key, int value) override { return write(key, PreferenceValue(value)); }
    bool setFloat(std::string_view key, float value) override { return write(key, PreferenceValue(value)); }
    bool setString(std::string_view key, std::string_view value) override {
        return write(key, PreferenceValue(std::string(value)));
    }
    bool remove(std::string_view key) override;
    bool removeAll() override;

    // The item's text for a value, and back (nullopt for text that is not one).
    static std::string encodeValue(const PreferenceValue& value);
    static std::optional<PreferenceValue> decodeValue(std::string_view text);
    // A key as the tail of an item name, and back (nullopt for a malformed escape).
    static std::string encodeText(std::string_view text);
    static std::optional<std::string> decodeText(std::string_view text);

private:
    bool write(std::string_view key, PreferenceValue value);

    std::unique_ptr<KeyValueItems> items_;
    std::string prefix_;
    Log& log_;
    PreferenceTable table_;
};

}  // namespace arbook
