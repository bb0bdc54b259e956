/*
 * Turns two independent choices into one animator state. Each setter stores its value and runs
 * ProcessAnimate, so the choices may come in either order and the second one starts the animation.
 * Once both are set, each further call to a setter plays again, even with an unchanged value.
 */
#include "pages/Page51.h"

#include "pages/AnimatedPageSteps.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page51) {
    type.about("a page whose animation shows the pairing of two choices (a gas and an iron sample)");
    type.required("anim", &Page51::anim, "the page's animator: integer \"State\", trigger \"Action\"")
        .required("canvas", &Page51::canvas, "the page's panel of buttons")
        .field("mainGas", &Page51::mainGas, "the first choice; 0: nothing chosen")
        .field("iron", &Page51::iron, "the second choice; 0: nothing chosen")
        .op("SetMainGas", &Page51::SetMainGas, {"n"}, "mainGas = n, then ProcessAnimate()")
        .op("SetIron", &Page51::SetIron, {"n"}, "iron = n, then ProcessAnimate()")
        .op("ProcessAnimate", &Page51::ProcessAnimate,
            "both choices made: plays their pair's state and draws the model; otherwise hides the model only")
        .op("PlayAnimate", &Page51::PlayAnimate, {"state"},
            "plays `state` (\"State\", then \"Action\"), then draws the model")
        .op("EndAnimationPage51", &Page51::EndAnimationPage51,
            "the end of an animation: the panel comes back")
        .op("SetMeshRenderer", &Page51::SetMeshRenderer, {"flag"},
            "switches the drawing of every renderer on this node and its active descendants");
}

void Page51::SetMainGas(int n) {
    mainGas = n;
    ProcessAnimate();
}

void Page51::SetIron(int n) {
    iron = n;
    ProcessAnimate();
}

void Page51::ProcessAnimate() {
    if (mainGas != 0 && iron != 0) {
        // For mainGas 2 and iron 1 the state is 2 + 3 * 1 = 5. Pairs stay distinct while mainGas
        // is 1 to 3: iron 1 gives 4 to 6 and iron 2 gives 7 to 9, but mainGas 4 with iron 1 would
        // give 7, the same as 1 with 2.
        PlayAnimate(pairState(mainGas, iron));
    } else {
        SetMeshRenderer(false);
    }
}

void Page51::PlayAnimate(int state) {
    AnimatedPageSteps::playState(*this, anim, state);
    SetMeshRenderer(true);
}

void Page51::EndAnimationPage51() { AnimatedPageSteps::showPanel(*this, canvas, true); }

void Page51::SetMeshRenderer(bool flag) { AnimatedPageSteps::setMeshRenderer(node(), flag); }

}  // namespace arbook
