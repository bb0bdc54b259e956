#include "pages/Page154.h"

#include "pages/AnimatedPageSteps.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page154) {
    type.required("anim", &Page154::anim)
        .required("canvas", &Page154::canvas)
        .op("PlayAnimate", &Page154::PlayAnimate)
        .op("EndAnimationPage51", &Page154::EndAnimationPage51)
        .op("SetMeshRenderer", &Page154::SetMeshRenderer);
}

void Page154::onEnable() { PlayAnimate(1); }

void Page154::PlayAnimate(int state) {
    AnimatedPageSteps::playState(*this, anim, state);
    SetMeshRenderer(true);
}

void Page154::EndAnimationPage51() { AnimatedPageSteps::showPanel(*this, canvas, true); }

void Page154::SetMeshRenderer(bool flag) { AnimatedPageSteps::setMeshRenderer(node(), flag); }

}  // namespace arbook
