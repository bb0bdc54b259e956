#pragma once
// Sits on the node whose animation clips carry the events and forwards them to a media controller,
// which may sit on another node. The four operations are binding keys that clip events call.

#include "common/MultimediaManager.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class ReferAnimationSending : public Component {
public:
    // The controller the events go to (scene data).
    Ref<MultimediaManager> vdoManager;

    // Play() on the controller.
    void StartPlay();
    // Reset(true) on the controller: media stop, animations keep their pose.
    void StopPlay();
    // EndAnimation() on the controller.
    void EndAnimation();
    // EndAnimationAndResetLoop() on the controller.
    void EndAnimationAndResetLoop();

private:
    // The controller, or nullptr after an error line naming the event that found none.
    MultimediaManager* target(const char* event);
};

}  // namespace arbook
