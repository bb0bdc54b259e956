/*
 * Answers the tracker's queries from two maps, one of statuses and one of poses, that tests fill
 * by hand. Both setters drop the pose when the status becomes NoPose, so an old pose cannot return
 * with a later status.
 */
#include "backends/sim/tracker/ScriptedTracker.h"

#include <algorithm>

namespace arbook {

void ScriptedTracker::setStatus(const std::string& target, TrackerStatus status) {
    statuses_[target] = status;
    // A page out of view has no pose; one seen again without a pose stays where it was left.
    if (status == TrackerStatus::NoPose) poses_.erase(target);
}

void ScriptedTracker::setPose(const std::string& target, TrackerStatus status, const TargetPose& pose) {
    statuses_[target] = status;
    if (status == TrackerStatus::NoPose) {
        poses_.erase(target);
        return;
    }
    poses_[target] = pose;
}

// Empty in two cases: the status is NoPose, or a status was set without a pose.
std::optional<TargetPose> ScriptedTracker::pose(std::string_view target) const {
    if (status(target) == TrackerStatus::NoPose) return std::nullopt;
    auto it = poses_.find(target);
    if (it == poses_.end()) return std::nullopt;
    return it->second;
}

TrackerStatus ScriptedTracker::status(std::string_view target) const {
    auto it = statuses_.find(target);
    return it == statuses_.end() ? TrackerStatus::NoPose : it->second;
}

// Depends on the attached targets, not on the maps here.
bool ScriptedTracker::searched(std::string_view target) const {
    const auto names = searchedTargets();
    return std::find(names.begin(), names.end(), target) != names.end();
}

}  // namespace arbook
