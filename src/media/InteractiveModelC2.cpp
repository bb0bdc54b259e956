/*
 * Alternates between standby, with the option canvas shown, and a chosen option, with it hidden.
 * Standby() is the one way in, used by both the end of the animation and a tap, and OnToggleUI()
 * is the way out; separately, each update hands the current camera to the canvas.
 */
#include "media/InteractiveModelC2.h"

#include "marker/SystemLock.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/physics/Camera.h"
#include "platform/ui/Canvas.h"

namespace arbook {

ARBOOK_REGISTER(InteractiveModelC2) {
    type.about("an option-panel model with a standby animation that waits for a choice");
    InteractiveOptionModel::describeOptionFields(type);
    type.op("OnToggleUI", &InteractiveModelC2::OnToggleUI, {"n"},
            "choose option n: standby left, option canvas hidden, SetAnim(n)")
        .op("Standby", &InteractiveModelC2::Standby,
            "enters standby: fires the animator's \"Standby\", shows the option canvas")
        .state(
            "isStandby", [](const InteractiveModelC2& m) { return m.standby(); },
            "the model is in standby, waiting for an option to be chosen");
}

void InteractiveModelC2::onUpdate() {
    Canvas* canvas = canvasUI ? canvasUI->getComponent<Canvas>() : nullptr;
    if (!canvas) {
        if (!warnedCanvas_) log().error(where() + ": the option canvas (canvasUI) has no Canvas, camera not set");
        // Never cleared again, so a canvas lost a second time is not reported.
        warnedCanvas_ = true;
        return;
    }
    SystemLock* lock = SystemLock::systemLock.get();
    Camera* cam = lock ? lock->mainCam.get() : nullptr;
    // Set on each update, so the canvas follows a change of camera; without a controller or camera
    // it is given null.
    canvas->camera = cam ? &cam->node() : nullptr;
}

void InteractiveModelC2::Standby() {
    // Set before the animator is looked up, so the model counts as in standby and shows its canvas
    // even when there is no animator.
    isStandby_ = true;
    if (Animator* a = requiredAnim("Standby")) a->setTrigger("Standby");
    showCanvas(true);
}

void InteractiveModelC2::EndAnimation() {
    if (VideoPlayer* v = media.get()) v->stop();
    if (isSplitSound) {
        if (AudioSource* a = splitSource("stopping the split sound")) a->stop();
    }
    Standby();
}

void InteractiveModelC2::ClickedNow() {
    // The test keeps repeated taps from firing the "Standby" trigger again while the model is
    // already waiting.
    if (!isStandby_) Standby();
}

void InteractiveModelC2::OnToggleUI(int n) {
    isStandby_ = false;
    showCanvas(false);
    SetAnim(n);
}

}  // namespace arbook
