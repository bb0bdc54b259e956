#pragma once
// A device identifier fixed at construction, for tests and headless runs that need the same id
// every time.

#include <string>

#include "platform/storage/DeviceIdentity.h"

namespace arbook {

class SimDeviceIdentity : public DeviceIdentity {
public:
    // The identifier reported; tests may pass any text.
    explicit SimDeviceIdentity(std::string id = "00000000000000000000000000000001") : id_(std::move(id)) {}
    const std::string& deviceId() const override { return id_; }
    // Reports `id` from now on.
    void setDeviceId(std::string id) { id_ = std::move(id); }

private:
    std::string id_;
};

}  // namespace arbook
