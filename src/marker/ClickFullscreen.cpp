/*
 * Turns a press on the node's collider into a full-screen request to the lock controller found at
 * creation.
 */
#include "marker/ClickFullscreen.h"

#include "marker/SystemLock.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(ClickFullscreen) {
    type.field("vdoPath", &ClickFullscreen::vdoPath)
        .field("sound", &ClickFullscreen::sound)
        .field("system", &ClickFullscreen::system);
}

void ClickFullscreen::onCreate() {
    Node* holder = app().find("SystemLock");
    // A null here is not reported until a press, and then again on each press.
    system = holder ? holder->getComponent<SystemLock>() : nullptr;
}

void ClickFullscreen::onColliderPress() {
    log().info("FullScreen");
    if (present(*this, system, "system")) system->PlayFullscreen(vdoPath, sound.path);
}

}  // namespace arbook
