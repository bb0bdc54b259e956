#pragma once
// The tracking bridge of a marker node: listens to the status reports of the node's image target and
// turns them into found and lost events for the node's ObjectManagerVDO.
//
// A report whose new status is detected, tracked or extended tracked counts as found (also a change
// between two found statuses); every other report counts as lost, including the answer to the
// registration while the page is out of view.

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/tracker/TrackerStatusListener.h"

namespace arbook {

class ImageTarget;
class ObjectManagerVDO;

class VDOTrackableEventHandler : public Component, public TrackerStatusListener {
public:
    // The manager on the same marker node; set when created, replacing any scene value.
    Ref<ObjectManagerVDO> obj;

    // Takes the ObjectManagerVDO of its own node.
    void onCreate() override;
    // Classifies the change (previous, current) into found or lost.
    void onStatusChanged(TrackerStatus previous, TrackerStatus current) override;

    // The image target this handler listens to (empty before first activation or without one).
    ImageTarget* trackable() const { return trackable_.get(); }

protected:
    // Registers with the node's image target, if it has one (the target answers at once).
    void onStart() override;
    // Unregisters from the image target.
    void onDestroy() override;
    // The marker was found: FoundObj, then the found line.
    virtual void OnTrackingFound();
    // The marker was lost: LostObj, then the lost line.
    virtual void OnTrackingLost();

private:
    std::string targetName() const;
    Ref<ImageTarget> trackable_;
};

}  // namespace arbook
