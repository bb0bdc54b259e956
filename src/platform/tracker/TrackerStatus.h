#pragma once
// What the AR tracker says about one image target. The numeric values are the tracker's own and are
// what listeners and scene data see.

#include <cstdint>
#include <string_view>

#include "platform/FieldTraits.h"

namespace arbook {

enum class TrackerStatus : std::int32_t {
    NoPose = 0,           // not in view, or tracking of the target is switched off
    Limited = 1,          // in view but the pose is unreliable
    Detected = 2,         // found in this camera frame
    Tracked = 3,          // followed from frame to frame
    ExtendedTracked = 4,  // out of view, pose kept from the surroundings
};

// The enumerator's name ("NoPose" ...), or "?" for a value outside 0..4.
std::string_view trackerStatusName(TrackerStatus status);

}  // namespace arbook

ARBOOK_ENUM(arbook::TrackerStatus, {"NoPose", "Limited", "Detected", "Tracked", "ExtendedTracked"});
