#include "pages/Page198.h"

#include "pages/AnimatedPageSteps.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page198) {
    type.required("anim", &Page198::anim)
        .required("canvas", &Page198::canvas)
        .op("PlayInteractive", &Page198::PlayInteractive)
        .op("EndAnimationPage198", &Page198::EndAnimationPage198)
        .op("SetStandby", &Page198::SetStandby)
        .op("SetMeshRenderer", &Page198::SetMeshRenderer);
}

void Page198::onEnable() { AnimatedPageSteps::showPanel(*this, canvas, false); }

void Page198::PlayInteractive() {
    AnimatedPageSteps::fireAction(*this, anim);
    AnimatedPageSteps::showPanel(*this, canvas, false);
}

void Page198::EndAnimationPage198() { SetStandby(); }

void Page198::SetStandby() { AnimatedPageSteps::showPanel(*this, canvas, true); }

void Page198::SetMeshRenderer(bool flag) { AnimatedPageSteps::setMeshRenderer(node(), flag); }

}  // namespace arbook
