#include "platform/storage/DeviceIdentity.h"

namespace arbook {

bool isDeviceId(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string makeDeviceId(std::random_device& source) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    // random_device yields 32 bits per call on every supported library; four calls give 128 bits.
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = static_cast<std::uint32_t>(source());
        for (int digit = 0; digit < 8; ++digit) {
            id.push_back(kDigits[bits >> 28]);
            bits <<= 4;
        }
    }
    return id;
}

}  // namespace arbook
