#pragma once
// Shows the view count of its node's marker, without increasing it, as soon as it is created: the
// view counter on the same node shows "Loading..." and then the count.

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class GetServiceCount;

class GetViewInDoScene : public Component {
public:
    // --- global ---
    static inline std::string markerID;  // the marker name recorded by the last SetMarker()

    // --- found on the same node ---
    Ref<GetServiceCount> service;

    // Finds the counter, shows "Loading..." and asks for the count. On a node that is not active yet
    // the request waits for its first activation, since an inactive node cannot own a request.
    void onCreate() override;
    // Sends the request that was waiting for the node to become active.
    void onEnable() override;

    // Records the counter's marker name in markerID.
    void SetMarker();

private:
    void askCount();
    bool waiting_ = false;
};

}  // namespace arbook
