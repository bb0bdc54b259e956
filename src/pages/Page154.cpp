/*
 * Restarts state 1 on each activation and makes the model visible along with it. All playing goes
 * through PlayAnimate, so a state chosen by a caller is drawn in the same way as the first one.
 * The panel is only ever shown here, never hidden.
 */
#include "pages/Page154.h"

#include "pages/AnimatedPageSteps.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page154) {
    type.about("a page that plays its first animation and draws its model every time it becomes active");
    type.required("anim", &Page154::anim, "the page's animator: integer \"State\", trigger \"Action\"")
        .required("canvas", &Page154::canvas, "the page's panel of buttons")
        .op("PlayAnimate", &Page154::PlayAnimate, {"state"},
            "plays `state` (\"State\", then \"Action\"), then draws the model")
        .op("EndAnimationPage51", &Page154::EndAnimationPage51,
            "the end of an animation: the panel comes back (binding key shared with Page51)")
        .op("SetMeshRenderer", &Page154::SetMeshRenderer, {"flag"},
            "switches the drawing of every renderer on this node and its active descendants");
}

void Page154::onEnable() { PlayAnimate(1); }

void Page154::PlayAnimate(int state) {
    // The drawing is switched on after the state is requested, and again on each call, so a model
    // hidden through SetMeshRenderer(false) reappears with the next animation.
    AnimatedPageSteps::playState(*this, anim, state);
    SetMeshRenderer(true);
}

void Page154::EndAnimationPage51() { AnimatedPageSteps::showPanel(*this, canvas, true); }

void Page154::SetMeshRenderer(bool flag) { AnimatedPageSteps::setMeshRenderer(node(), flag); }

}  // namespace arbook
