#include "media/ReferAnimationSending.h"

#include <string>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(ReferAnimationSending) {
    type.required("vdoManager", &ReferAnimationSending::vdoManager)
        .op("StartPlay", &ReferAnimationSending::StartPlay)
        .op("StopPlay", &ReferAnimationSending::StopPlay)
        .op("EndAnimation", &ReferAnimationSending::EndAnimation)
        .op("EndAnimationAndResetLoop", &ReferAnimationSending::EndAnimationAndResetLoop);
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

void ReferAnimationSending::StopPlay() {
    if (auto* m = target("StopPlay")) m->Reset(true);
}

void ReferAnimationSending::EndAnimation() {
    if (auto* m = target("EndAnimation")) m->EndAnimation();
}

void ReferAnimationSending::EndAnimationAndResetLoop() {
    if (auto* m = target("EndAnimationAndResetLoop")) m->EndAnimationAndResetLoop();
}

}  // namespace arbook
