/*
 * Decides when a figure is complete and drives its animator. CheckAnswer reveals the button once
 * CheckComplete holds, while ClickAnim and the StartAnim routine work on the animator without
 * asking whether the figure is complete.
 */
#include "lessons/Lesson2_6/StickGroup.h"

#include "lessons/Lesson2_6/StickCell.h"
#include "lessons/Lesson2_6/StickItem.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/anim/Animator.h"

namespace arbook {

ARBOOK_REGISTER(StickGroup) {
    type.required("anim", &StickGroup::anim)
        .field("cells", &StickGroup::cells)
        .required("btnAnimation", &StickGroup::btnAnimation)
        .op("CheckAnswer", &StickGroup::CheckAnswer)
        .op("CheckComplete", &StickGroup::CheckComplete)
        .op("ClickAnim", &StickGroup::ClickAnim)
        .op("StartAnim", &StickGroup::RunStartAnim);
}

void StickGroup::CheckAnswer() {
    if (!CheckComplete()) return;
    if (present(*this, btnAnimation, "btnAnimation")) btnAnimation->setActive(true);
}

bool StickGroup::CheckComplete() {
    for (const Ref<StickCell>& c : cells) {
        // The first empty cell settles it: three cells with sticks in two of them give false.
        if (!c || !c->item) return false;
    }
    return true;
}

void StickGroup::ClickAnim() {
    if (present(*this, anim, "anim")) anim->setTrigger("Action");
}

Routine StickGroup::StartAnim() {
    if (!present(*this, anim, "anim")) co_return;
    anim->setEnabled(false);
    co_await endOfFrame();
    // The reference is tested again because it may have changed while the routine was suspended.
    if (anim) anim->setEnabled(true);
}

void StickGroup::RunStartAnim() { startRoutine(StartAnim()); }

}  // namespace arbook
