/*
 * Gives the option models an immediate Play() and the two helpers through which they switch the
 * animator's state and the canvas.
 */
#include "media/InteractiveOptionModel.h"

#include "platform/Log.h"
#include "platform/Node.h"

namespace arbook {

void InteractiveOptionModel::Play() {
    if (Animator* a = _anim.get()) a->setEnabled(true);
    if (VideoPlayer* v = media.get()) v->play();
    if (isSplitSound) {
        if (AudioSource* a = splitSource("playing the split sound")) a->play();
    }
}

void InteractiveOptionModel::ResetToStandby() { showCanvas(false); }

void InteractiveOptionModel::SetAnim(int anim) {
    // Stored even when the animator is missing, so code that tests _animState still sees the
    // choice.
    _animState = anim;
    if (Animator* a = requiredAnim("SetAnim")) {
        // The number goes in before the trigger, so it is already in place when "ChangeState" is
        // handled.
        a->setInteger("State", anim);
        a->setTrigger("ChangeState");
    }
}

void InteractiveOptionModel::showCanvas(bool on) {
    if (Node* n = canvasUI.get()) {
        n->setActive(on);
    } else {
        log().error(where() + ": no option canvas (canvasUI), " + (on ? "showing" : "hiding") + " it skipped");
    }
}

}  // namespace arbook
