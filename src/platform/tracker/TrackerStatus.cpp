/*
 * Turns a status into its registered name, checking the number first because an enum can hold a
 * value that has no enumerator.
 */
#include "platform/tracker/TrackerStatus.h"

namespace arbook {

std::string_view trackerStatusName(TrackerStatus status) {
    const auto& names = EnumNames<TrackerStatus>::names();
    const auto i = static_cast<std::int32_t>(status);
    return i >= 0 && i < static_cast<std::int32_t>(names.size()) ? std::string_view(names[static_cast<std::size_t>(i)])
                                                                  : std::string_view("?");
}

}  // namespace arbook
