#pragma once
// A tracker whose statuses and poses a test or scenario sets by hand. A status set between frames (or
// during one) reaches the image targets in the next FramePhase::Events; targets report only changes,
// so setting a status and setting it back before that phase reports nothing. A pose set for a target
// places its node in every publish while the target's status is not NoPose; a target with a status
// and no pose stays where it is.

#include <map>
#include <string>
#include <string_view>

#include "platform/tracker/Tracker.h"

namespace arbook {

class ScriptedTracker : public Tracker {
public:
    // The status `target` reads from the next publish on.
    void setStatus(const std::string& target, TrackerStatus status);
    // The status `target` reads from the next publish on, with `pose` relative to the AR camera.
    void setPose(const std::string& target, TrackerStatus status, const TargetPose& pose);
    // Every target back to NoPose, without a pose.
    void clear() {
        statuses_.clear();
        poses_.clear();
    }

    // The status set for `target`, NoPose if none was.
    TrackerStatus status(std::string_view target) const override;
    // The pose set for `target`, while its status is not NoPose.
    std::optional<TargetPose> pose(std::string_view target) const override;
    // Whether some attached image target of that name has tracking switched on.
    bool searched(std::string_view target) const;

    // Publishes the statuses; installScriptedTracker calls it in FramePhase::Events.
    void update() { publish(); }

private:
    std::map<std::string, TrackerStatus, std::less<>> statuses_;
    std::map<std::string, TargetPose, std::less<>> poses_;
};

}  // namespace arbook
