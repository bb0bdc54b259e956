#pragma once
// The browser app's device identifier, kept as one item of a KeyValueItems store (localStorage) so
// that every later visit from the same browser sends the same one.
//
// A missing item, or one that holds anything but an identifier (a warning then), gets a new
// identifier, stored at once; when the store refuses it, an error is logged and it serves this visit
// only.

#include <memory>
#include <string>

#include "backends/keyvalue/KeyValueItems.h"
#include "platform/storage/DeviceIdentity.h"

namespace arbook {

class Log;

class ItemDeviceIdentity : public DeviceIdentity {
public:
    ItemDeviceIdentity(KeyValueItems& items, const std::string& name, Log& log);
    const std::string& deviceId() const override { return id_; }

private:
    std::string id_;
};

}  // namespace arbook
