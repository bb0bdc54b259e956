#include "common/MultimediaManager.h"

#include "platform/Registry.h"

namespace arbook {

// The operations are registered here once; every controller's block takes them over with
// base<MultimediaManager>(), and a binding reaches the controller's own override.
ARBOOK_REGISTER(MultimediaManager) {
    type.about("the media controller contract")
        .needsInScene("SystemLock",
                      "the lock controller that locks found content to the screen and runs its buttons");
    type.field("isControlWithUI", &MultimediaManager::isControlWithUI,
               "whether the lock screen shows its playback buttons while this controller is the present one")
        .op("ResetToStandby", &MultimediaManager::ResetToStandby,
            "back to the state shown on the marker's arrival; always called right after Reset(false)")
        .op("EndAnimation", &MultimediaManager::EndAnimation, "the current animation reached its end")
        .op("EndAnimationAndResetLoop", &MultimediaManager::EndAnimationAndResetLoop,
            "the current animation reached its end and starts over")
        .op("ClickedNow", &MultimediaManager::ClickedNow, "the user tapped the controller's click area")
        .op("Play", &MultimediaManager::Play, "start or resume")
        .op("Stop", &MultimediaManager::Stop, "pause where it is (the name means pause everywhere)")
        .op("Reset", &MultimediaManager::Reset, {"notClearAnim"},
            "stop and rewind to the beginning; notClearAnim leaves animations where they are")
        .op("SetMovie", &MultimediaManager::SetMovie, "prepares the current media to play from the start and registers as the present controller");
}

}  // namespace arbook
