#pragma once
// The device identifier kept in a file of the persistent data folder: made once, on the first start,
// and read back on every later start.

#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/storage/DeviceIdentity.h"

namespace arbook {

class FileDeviceIdentity : public DeviceIdentity {
public:
    // Reads the identifier from `file`. When the file is missing, or holds anything but one valid
    // identifier (a warning is logged then), a new identifier is made and written to it (crash-safe).
    // When that write fails, an error is logged and the new identifier serves this run only.
    FileDeviceIdentity(std::filesystem::path file, Log& log);

    const std::string& deviceId() const override { return id_; }
    // False when the identifier could not be written and will differ at the next start.
    bool stored() const { return stored_; }

private:
    std::string id_;
    bool stored_ = false;
};

}  // namespace arbook
