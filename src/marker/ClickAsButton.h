#pragma once
// A tap on the object's collider only writes which object was tapped: "Click => Parent_Name".

#include "platform/Component.h"
#include "platform/physics/ColliderPointerHandler.h"

namespace arbook {

class ClickAsButton : public Component, public ColliderPointerHandler {
public:
    // Logs the parent's name and the node's own name.
    void onColliderTap() override;
};

}  // namespace arbook
