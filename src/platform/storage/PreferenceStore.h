#pragma once
// The device's persistent key-value preference store: small integer, float and text values by key
// ("Poll", "Language", one entry per liked marker).
//
// Every value has one kind, the kind it was last written with. Reading a value with another kind's
// getter returns the given default, as if the key were absent (has() still reports it). Keys are any
// text, stored literally. Reads and writes happen on the main thread.

#include <string>
#include <string_view>

namespace arbook {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // True if the key holds a value of any kind.
    virtual bool has(std::string_view key) const = 0;
    // The integer under key, or fallback when the key is absent or holds another kind.
    virtual int getInt(std::string_view key, int fallback = 0) const = 0;
    // The float under key, or fallback when the key is absent or holds another kind.
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
    // The text under key, or fallback when the key is absent or holds another kind.
    virtual std::string getString(std::string_view key, std::string_view fallback = "") const = 0;

    // Each write replaces the key's value (and kind) and is durable when the call returns: a process
    // killed right after loses nothing. Returns false, after a log line, when the value could not be
    // made durable; the value is still readable for the rest of this run.
    virtual bool setInt(std::string_view key, int value) = 0;
    virtual bool setFloat(std::string_view key, float value) = 0;
    virtual bool setString(std::string_view key, std::string_view value) = 0;
    // Removes the key's value, if any. Durable like a write; false when it could not be made so.
    virtual bool remove(std::string_view key) = 0;
    // Removes every value. Durable like a write; false when it could not be made so.
    virtual bool removeAll() = 0;
};

}  // namespace arbook
