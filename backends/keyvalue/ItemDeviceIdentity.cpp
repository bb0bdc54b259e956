/*
 * Settles the device id once, in the constructor: a valid stored id is taken unchanged, otherwise
 * one is made from std::random_device and written back, so deviceId() only returns a member.
 */
#include "backends/keyvalue/ItemDeviceIdentity.h"

#include "platform/Log.h"

namespace arbook {

ItemDeviceIdentity::ItemDeviceIdentity(KeyValueItems& items, const std::string& name, Log& log) {
    const auto stored = items.get(name);
    if (stored && isDeviceId(*stored)) {
        id_ = *stored;
        return;
    }
    if (stored) log.warning("device id: the stored item " + name + " is not a device id; a new one is made");
    std::random_device entropy;
    id_ = makeDeviceId(entropy);
    if (!items.set(name, id_)) {
        log.error("device id: the browser's storage refused the new device id; it serves this visit only");
    }
}

}  // namespace arbook
