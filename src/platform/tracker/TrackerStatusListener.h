#pragma once
// The interface through which an image target tells about changes of its status.
//
// A listener may be destroyed while it is still registered: the target notices (through a flag this
// base shares with it, and for components through their Ref) and never calls it again.

#include <memory>

#include "platform/tracker/TrackerStatus.h"

namespace arbook {

class TrackerStatusListener {
public:
    TrackerStatusListener() = default;
    // A copy is a new listener; it is not registered anywhere.
    TrackerStatusListener(const TrackerStatusListener&) {}
    TrackerStatusListener& operator=(const TrackerStatusListener&) { return *this; }
    virtual ~TrackerStatusListener() { *alive_ = false; }

    // Called on the main thread when the target's status changed from `previous` to `current`, and once
    // at registration (previous NoPose).
    virtual void onStatusChanged(TrackerStatus previous, TrackerStatus current) = 0;

private:
    friend class ImageTarget;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace arbook
