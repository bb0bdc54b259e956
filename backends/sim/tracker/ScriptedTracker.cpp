#include "backends/sim/tracker/ScriptedTracker.h"

#include <algorithm>

namespace arbook {

void ScriptedTracker::setStatus(const std::string& target, TrackerStatus status) { statuses_[target] = status; }

TrackerStatus ScriptedTracker::status(std::string_view target) const {
    auto it = statuses_.find(target);
    return it == statuses_.end() ? TrackerStatus::NoPose : it->second;
}

bool ScriptedTracker::searched(std::string_view target) const {
    const auto names = searchedTargets();
    return std::find(names.begin(), names.end(), target) != names.end();
}

}  // namespace arbook
