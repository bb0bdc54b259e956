#pragma once
// Sits on a node with a collider (a content's click area) and forwards a press on it to a media
// controller as ClickedNow(). A content-list controller fills in `vdoManager` itself.

#include "common/MultimediaManager.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/physics/ColliderPointerHandler.h"

namespace arbook {

class ReferColliderSending : public Component, public ColliderPointerHandler {
public:
    // The controller the presses go to (scene data, or set by VDOManager).
    Ref<MultimediaManager> vdoManager;

    // A press went down on this node's collider: log line, then ClickedNow() on the controller.
    void onColliderPress() override;
};

}  // namespace arbook
