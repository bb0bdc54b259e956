#include "marker/ClickFullscreen.h"

#include "marker/SystemLock.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(ClickFullscreen) {
    type.about(
        "forwards a press on the content object's collider to the lock controller's full-screen operation");
    type.field("vdoPath", &ClickFullscreen::vdoPath, "the video to show full screen (scene data)")
        .field("sound", &ClickFullscreen::sound, "its sound (scene data)")
        .field("system", &ClickFullscreen::system,
               "the lock controller of the node named \"SystemLock\"; set when created");
}

void ClickFullscreen::onCreate() {
    Node* holder = app().find("SystemLock");
    system = holder ? holder->getComponent<SystemLock>() : nullptr;
}

void ClickFullscreen::onColliderPress() {
    log().info("FullScreen");
    if (present(*this, system, "system")) system->PlayFullscreen(vdoPath, sound.path);
}

}  // namespace arbook
