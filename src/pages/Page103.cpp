#include "pages/Page103.h"

#include "pages/AnimatedPageSteps.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page103) {
    type.required("anim", &Page103::anim)
        .required("canvas", &Page103::canvas)
        .op("A_Function", &Page103::A_Function)
        .op("B_Function", &Page103::B_Function)
        .op("C_Function", &Page103::C_Function)
        .op("EndAnimationPage103", &Page103::EndAnimationPage103);
}

void Page103::onEnable() { AnimatedPageSteps::showPanel(*this, canvas, false); }

void Page103::A_Function() { AnimatedPageSteps::playState(*this, anim, 1); }

void Page103::B_Function() { AnimatedPageSteps::playState(*this, anim, 2); }

void Page103::C_Function() { AnimatedPageSteps::playState(*this, anim, 3); }

void Page103::EndAnimationPage103() { AnimatedPageSteps::showPanel(*this, canvas, true); }

}  // namespace arbook
