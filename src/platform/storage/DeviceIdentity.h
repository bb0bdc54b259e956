#pragma once
// The device's unique identifier, sent with likes and registrations: 128 random bits written as 32
// lowercase hexadecimal digits, made once per device and the same on every later start.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace arbook {

class DeviceIdentity {
public:
    virtual ~DeviceIdentity() = default;
    // The identifier; the same for the whole run and across runs.
    virtual const std::string& deviceId() const = 0;
};

// True if `id` is exactly 32 lowercase hexadecimal digits.
bool isDeviceId(std::string_view id);

// A fresh identifier: 128 bits from `source` (the operating system's randomness by default).
std::string makeDeviceId(std::random_device& source);

}  // namespace arbook
