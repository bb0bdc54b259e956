/*
 * Runs a single animation by trigger alone, with no state number to choose. The panel is hidden on
 * activation and again when the animation is fired, and both EndAnimationPage198 and a direct
 * SetStandby call bring it back. Drawing of the model is separate: no other method here calls
 * SetMeshRenderer.
 */
#include "pages/Page198.h"

#include "pages/AnimatedPageSteps.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page198) {
    type.about("a page with one interactive animation");
    type.required("anim", &Page198::anim, "the page's animator: trigger \"Action\"")
        .required("canvas", &Page198::canvas, "the page's panel of buttons")
        .op("PlayInteractive", &Page198::PlayInteractive,
            "fires \"Action\" (\"State\" untouched), then hides the panel")
        .op("EndAnimationPage198", &Page198::EndAnimationPage198, "the end of the animation: SetStandby()")
        .op("SetStandby", &Page198::SetStandby, "the panel comes back")
        .op("SetMeshRenderer", &Page198::SetMeshRenderer, {"flag"},
            "switches the drawing of every renderer on this node and its active descendants");
}

void Page198::onEnable() { AnimatedPageSteps::showPanel(*this, canvas, false); }

void Page198::PlayInteractive() {
    AnimatedPageSteps::fireAction(*this, anim);
    // Hiding the panel takes its buttons away while the animation runs; it stays hidden until
    // SetStandby is reached.
    AnimatedPageSteps::showPanel(*this, canvas, false);
}

void Page198::EndAnimationPage198() { SetStandby(); }

void Page198::SetStandby() { AnimatedPageSteps::showPanel(*this, canvas, true); }

void Page198::SetMeshRenderer(bool flag) { AnimatedPageSteps::setMeshRenderer(node(), flag); }

}  // namespace arbook
