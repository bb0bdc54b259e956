#pragma once
// The AR tracker service that backends implement (a scripted one for tests and headless runs, a
// camera one for the app).
//
// A backend works out the status and pose of each target once per frame and then calls publish() in
// FramePhase::Events, which hands every image target in the scene its status (the targets report
// changes to their listeners) and then places the node of every target that has a pose through the
// AR camera the target names (ImageTarget::place). Every backend therefore places content in the same
// way. Image targets attach themselves when created and detach when destroyed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tracker/TargetPose.h"
#include "platform/tracker/TrackerStatus.h"

namespace arbook {

class ImageTarget;

class Tracker {
public:
    // A tracker with no targets attached.
    Tracker() = default;
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;
    // Attached targets forget this tracker, so none of them calls it afterwards.
    virtual ~Tracker();

    // The tracker's current status of the named target; NoPose for a name it does not know.
    virtual TrackerStatus status(std::string_view target) const = 0;
    // Where the named target is relative to the tracker's camera (TargetPose.h), when the tracker has
    // a pose for it now. None by default: a tracker that reports statuses only moves no node.
    virtual std::optional<TargetPose> pose(std::string_view target) const;
    // The pictures the poses are measured in, once the first is in. With a lens, the AR cameras of the
    // targets get the field of view of the part of the picture that the screen shows; without one their
    // field of view stays as the scene has it.
    virtual std::optional<CameraLens> lens() const;

    // Names of the attached targets whose tracking is switched on, each once, in attach order. A
    // backend needs to look for these only.
    std::vector<std::string> searchedTargets() const;
    // The attached image targets, in attach order.
    const std::vector<ImageTarget*>& targets() const { return targets_; }

    // Hands every attached target the tracker's status of its name, then places the nodes of those
    // with a pose (and gives their AR cameras the lens's field of view). Call once per frame, in
    // FramePhase::Events; targets attached by a listener during the call wait for the next one.
    void publish();

    // Adds `target` to those published to (moving it from another tracker). Called by ImageTarget only.
    void attach(ImageTarget& target);
    // Removes `target`; it is published to no more. Called by ImageTarget only.
    void detach(ImageTarget& target);

private:
    std::vector<ImageTarget*> targets_;
};

}  // namespace arbook
