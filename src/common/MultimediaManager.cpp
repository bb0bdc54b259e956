#include "common/MultimediaManager.h"

#include "platform/Registry.h"

namespace arbook {

// The operations are registered here once; every controller's block takes them over with
// base<MultimediaManager>(), and a binding reaches the controller's own override.
ARBOOK_REGISTER(MultimediaManager) {
    type.field("isControlWithUI", &MultimediaManager::isControlWithUI)
        .op("ResetToStandby", &MultimediaManager::ResetToStandby)
        .op("EndAnimation", &MultimediaManager::EndAnimation)
        .op("EndAnimationAndResetLoop", &MultimediaManager::EndAnimationAndResetLoop)
        .op("ClickedNow", &MultimediaManager::ClickedNow)
        .op("Play", &MultimediaManager::Play)
        .op("Stop", &MultimediaManager::Stop)
        .op("Reset", &MultimediaManager::Reset)
        .op("SetMovie", &MultimediaManager::SetMovie);
}

}  // namespace arbook
