#pragma once
// Forwards a press on the content object's collider to the lock controller's full-screen operation.

#include <string>

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/Object.h"
#include "platform/physics/ColliderPointerHandler.h"

namespace arbook {

class SystemLock;

class ClickFullscreen : public Component, public ColliderPointerHandler {
public:
    std::string vdoPath;     // the video to show full screen (scene data)
    AssetPath sound;         // its sound (scene data)
    Ref<SystemLock> system;  // the lock controller of the node named "SystemLock"; set when created

    // Finds the node named "SystemLock" and keeps its lock controller.
    void onCreate() override;
    // Logs "FullScreen" and asks the lock controller to play full screen.
    void onColliderPress() override;
};

}  // namespace arbook
