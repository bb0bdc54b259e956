/*
 * Passes each status report on as FoundObj or LostObj, with no memory of what was sent before, so
 * the manager can get the same event several times in a row. The manager is looked up in onCreate
 * and the listener registered in onStart; this order matters because the target answers the
 * registration at once and that answer already needs obj.
 */
#include "marker/VDOTrackableEventHandler.h"

#include "marker/ObjectManagerVDO.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/tracker/ImageTarget.h"

namespace arbook {

ARBOOK_REGISTER(VDOTrackableEventHandler) { type.field("obj", &VDOTrackableEventHandler::obj); }

namespace {
bool isFound(TrackerStatus s) {
    return s == TrackerStatus::Detected || s == TrackerStatus::Tracked || s == TrackerStatus::ExtendedTracked;
}
}  // namespace

void VDOTrackableEventHandler::onCreate() { obj = node().getComponent<ObjectManagerVDO>(); }

void VDOTrackableEventHandler::onStart() {
    trackable_ = node().getComponent<ImageTarget>();
    if (trackable_) trackable_->registerListener(*this);
}

// Takes this object off the target's listeners so that no report reaches it once it is destroyed.
void VDOTrackableEventHandler::onDestroy() {
    if (trackable_) trackable_->unregisterListener(*this);
}

std::string VDOTrackableEventHandler::targetName() const { return trackable_ ? trackable_->name() : std::string(); }

void VDOTrackableEventHandler::onStatusChanged(TrackerStatus previous, TrackerStatus current) {
    // The found line is written here and again by OnTrackingFound; the lost line only for a change
    // from tracked to no pose, and again by OnTrackingLost.
    if (isFound(current)) {
        log().info("Trackable " + targetName() + " found");
        OnTrackingFound();
    } else if (previous == TrackerStatus::Tracked && current == TrackerStatus::NoPose) {
        log().info("Trackable " + targetName() + " lost");
        OnTrackingLost();
    } else {
        // Calls LostObj just as the branch above does, so a first report of NoPose reaches the
        // manager as lost before anything was found.
        OnTrackingLost();
    }
}

void VDOTrackableEventHandler::OnTrackingFound() {
    // The line below is logged even when obj is unset.
    if (present(*this, obj, "obj")) obj->FoundObj();
    log().info("Trackable " + targetName() + " found");
}

void VDOTrackableEventHandler::OnTrackingLost() {
    if (present(*this, obj, "obj")) obj->LostObj();
    log().info("Trackable " + targetName() + " lost");
}

}  // namespace arbook
