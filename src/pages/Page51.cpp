#include "pages/Page51.h"

#include "pages/AnimatedPageSteps.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page51) {
    type.required("anim", &Page51::anim)
        .required("canvas", &Page51::canvas)
        .field("mainGas", &Page51::mainGas)
        .field("iron", &Page51::iron)
        .op("SetMainGas", &Page51::SetMainGas)
        .op("SetIron", &Page51::SetIron)
        .op("ProcessAnimate", &Page51::ProcessAnimate)
        .op("PlayAnimate", &Page51::PlayAnimate)
        .op("EndAnimationPage51", &Page51::EndAnimationPage51)
        .op("SetMeshRenderer", &Page51::SetMeshRenderer);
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
