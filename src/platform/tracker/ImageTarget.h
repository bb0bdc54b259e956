#pragma once
// The tracker's component for one image target, on the node of a printed-page marker.
//
// It reports status changes of its target to registered listeners. Reports arrive in
// FramePhase::Events (when the tracker publishes its statuses), only when the status differs from
// the one last reported, and once at registration: (NoPose, current status), at once. While tracking
// of the target is switched off it reports nothing and its status reads NoPose; switched back on, it
// reports the tracker's status on the next publish if that is not NoPose.
//
// The target follows the tracker from its creation hook to its destruction hook, whether or not its
// node is active.
//
// Placement: when the tracker has a pose for the target (and its tracking is on), the target's node
// gets the world position and rotation that put the page where the target's AR camera (`arCamera`,
// scene data) sees it: camera pose (position, rotation; its scale does not count) * the page's pose
// relative to the camera (TargetPose.h). The node's scale never changes. Without an `arCamera` the
// node stays where it is and the target logs one error saying so.

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/physics/Camera.h"
#include "platform/tracker/TargetPose.h"
#include "platform/tracker/TrackerStatus.h"
#include "platform/tracker/TrackerStatusListener.h"

namespace arbook {

class Tracker;

class ImageTarget : public Component {
public:
    // The name of the target in the tracker's dataset (scene data).
    std::string targetName;
    // The camera through which the tracker's picture is seen: the page's content is placed relative
    // to it, and it takes the field of view of the picture (scene data; required for placement).
    Ref<Camera> arCamera;

    // Detaches from the tracker if the destruction hook did not.
    ~ImageTarget() override;

    // The name the tracker gives the target.
    const std::string& name() const { return targetName; }
    // The status last reported to listeners; NoPose while tracking is switched off.
    TrackerStatus status() const { return trackingOn_ ? reported_ : TrackerStatus::NoPose; }

    // Adds `listener` and answers at once with onStatusChanged(NoPose, status()). Returns false, and
    // does nothing, when it is registered already.
    bool registerListener(TrackerStatusListener& listener);
    // Removes `listener`; it hears nothing more, even from a report being delivered. False when it was
    // not registered.
    bool unregisterListener(TrackerStatusListener& listener);
    bool isRegistered(const TrackerStatusListener& listener) const;
    // Listeners still registered and alive.
    std::size_t listenerCount() const;

    // Switches tracking of this target off (silently: its status reads NoPose, nothing is reported)
    // or back on (the tracker's status is reported on the next publish). Bound as "SetTracking".
    void setTracking(bool on);
    bool trackingOn() const { return trackingOn_; }

    // Called by the tracker when it publishes: `status` is the tracker's status of this target.
    void receive(TrackerStatus status);
    // Called by the tracker when it publishes a pose of this target: places the node (above). False,
    // with one error logged, when there is no AR camera to place it by.
    bool place(const TargetPose& pose);
    // Called by the tracker when it publishes with a lens: the AR camera takes the field of view of
    // the part of the picture that the screen shows.
    void takeLens(const CameraLens& lens);

    // Attaches to the app's Tracker service and takes over its current status silently.
    void onCreate() override;
    // Detaches from the tracker and forgets every listener.
    void onDestroy() override;

private:
    friend class Tracker;
    struct Entry {
        TrackerStatusListener* listener = nullptr;
        std::shared_ptr<bool> alive;  // the listener's own flag
        Ref<Object> object;           // set when the listener is a scene object
        bool isObject = false;
        bool usable() const { return *alive && (!isObject || object); }
    };
    void report(TrackerStatus previous, TrackerStatus current);
    std::vector<Entry>::iterator findEntry(const TrackerStatusListener& listener);
    std::vector<Entry>::const_iterator findEntry(const TrackerStatusListener& listener) const;

    std::vector<Entry> listeners_;
    TrackerStatus reported_ = TrackerStatus::NoPose;
    bool trackingOn_ = true;
    bool cameraMissingLogged_ = false;
    Tracker* tracker_ = nullptr;  // the service this target is attached to; cleared if it goes first
};

}  // namespace arbook
