/*
 * Turns events of an animation clip into calls on a media controller. Each operation asks target()
 * for the controller and makes one call on it. When the reference is empty, target() logs the
 * event's name and the event is dropped.
 */
#include "media/ReferAnimationSending.h"

#include <string>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(ReferAnimationSending) {
    type.about(
        "sits on the node whose animation clips carry the events and forwards them to a media controller, "
        "which may sit on another node");
    // The operation names registered here are the keys that clip events call, so renaming one
    // breaks the clips that use it.
    type.required("vdoManager", &ReferAnimationSending::vdoManager,
                  "the controller the events go to (scene data)")
        .op("StartPlay", &ReferAnimationSending::StartPlay, "play() on the controller")
        .op("StopPlay", &ReferAnimationSending::StopPlay,
            "reset(true) on the controller: media stop, animations keep their pose")
        .op("EndAnimation", &ReferAnimationSending::EndAnimation, "EndAnimation() on the controller")
        .op("EndAnimationAndResetLoop", &ReferAnimationSending::EndAnimationAndResetLoop,
            "EndAnimationAndResetLoop() on the controller");
}

MultimediaManager* ReferAnimationSending::target(const char* event) {
    if (MultimediaManager* m = vdoManager.get()) return m;
    log().error("ReferAnimationSending on \"" + node().path() + "\": no media controller (vdoManager), " + event +
                " skipped");
    return nullptr;
}

void ReferAnimationSending::StartPlay() {
    if (auto* m = target("StartPlay")) m->Play();
}

// The argument is notClearAnim. On a VDOManager, true means the animations are neither rewound nor
// frozen, so the clip that sent the event is left as it is while videos and sounds stop.
void ReferAnimationSending::StopPlay() {
    if (auto* m = target("StopPlay")) m->Reset(true);
}

// A VDOManager ignores this when it is not interactive or is already idle, so a looping clip may
// send it repeatedly.
void ReferAnimationSending::EndAnimation() {
    if (auto* m = target("EndAnimation")) m->EndAnimation();
}

void ReferAnimationSending::EndAnimationAndResetLoop() {
    if (auto* m = target("EndAnimationAndResetLoop")) m->EndAnimationAndResetLoop();
}

}  // namespace arbook
