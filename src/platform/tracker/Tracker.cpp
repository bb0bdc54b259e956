#include "platform/tracker/Tracker.h"

#include <algorithm>

#include "platform/Object.h"
#include "platform/tracker/ImageTarget.h"

namespace arbook {

Tracker::~Tracker() {
    for (ImageTarget* t : targets_) t->tracker_ = nullptr;
}

std::vector<std::string> Tracker::searchedTargets() const {
    std::vector<std::string> names;
    for (const ImageTarget* t : targets_) {
        if (!t->trackingOn()) continue;
        if (std::find(names.begin(), names.end(), t->targetName) == names.end()) names.push_back(t->targetName);
    }
    return names;
}

std::optional<TargetPose> Tracker::pose(std::string_view) const { return std::nullopt; }

std::optional<CameraLens> Tracker::lens() const { return std::nullopt; }

void Tracker::publish() {
    // A report may destroy targets or create new ones: walk a snapshot of references.
    std::vector<Ref<ImageTarget>> snapshot(targets_.begin(), targets_.end());
    for (const Ref<ImageTarget>& t : snapshot) {
        if (ImageTarget* target = t.get(); target && target->tracker_ == this) {
            target->receive(status(target->targetName));
        }
    }
    // Placed after every status is out, so that content a listener has just switched on is placed in
    // the same frame.
    const std::optional<CameraLens> view = lens();
    for (const Ref<ImageTarget>& t : snapshot) {
        if (ImageTarget* target = t.get(); target && target->tracker_ == this) {
            if (view) target->takeLens(*view);
            if (!target->trackingOn()) continue;
            if (const std::optional<TargetPose> p = pose(target->targetName)) target->place(*p);
        }
    }
}

void Tracker::attach(ImageTarget& target) {
    if (target.tracker_ == this) return;
    if (target.tracker_) target.tracker_->detach(target);
    targets_.push_back(&target);
    target.tracker_ = this;
}

void Tracker::detach(ImageTarget& target) {
    std::erase(targets_, &target);
    if (target.tracker_ == this) target.tracker_ = nullptr;
}

}  // namespace arbook
