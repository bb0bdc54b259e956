/*
 * Binds three operations without parameters to the animator states 1, 2 and 3, and shows or hides
 * the button panel around them. Activation hides the panel and plays nothing. The panel returns
 * through EndAnimationPage103, which is registered as an operation so that it can be called by
 * name when an animation ends.
 */
#include "pages/Page103.h"

#include "pages/AnimatedPageSteps.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page103) {
    type.about("a page with three animations, one per button");
    type.required("anim", &Page103::anim, "the page's animator: integer \"State\", trigger \"Action\"")
        .required("canvas", &Page103::canvas, "the page's panel of buttons")
        .op("A_Function", &Page103::A_Function, "plays state 1")
        .op("B_Function", &Page103::B_Function, "plays state 2")
        .op("C_Function", &Page103::C_Function, "plays state 3")
        .op("EndAnimationPage103", &Page103::EndAnimationPage103,
            "the end of an animation: the panel comes back");
}

void Page103::onEnable() { AnimatedPageSteps::showPanel(*this, canvas, false); }

void Page103::A_Function() { AnimatedPageSteps::playState(*this, anim, 1); }

void Page103::B_Function() { AnimatedPageSteps::playState(*this, anim, 2); }

void Page103::C_Function() { AnimatedPageSteps::playState(*this, anim, 3); }

void Page103::EndAnimationPage103() { AnimatedPageSteps::showPanel(*this, canvas, true); }

}  // namespace arbook
