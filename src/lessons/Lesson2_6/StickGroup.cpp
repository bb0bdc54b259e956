#include "lessons/Lesson2_6/StickGroup.h"

#include "lessons/Lesson2_6/StickCell.h"
#include "lessons/Lesson2_6/StickItem.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/anim/Animator.h"

namespace arbook {

ARBOOK_REGISTER(StickGroup) {
    type.about(
        "one figure of the stick puzzle: its cells, its animator and the button that plays its animation, "
        "shown once every cell holds a stick");
    type.required("anim", &StickGroup::anim, "the figure's animator")
        .field("cells", &StickGroup::cells, "the figure's cells")
        .required("btnAnimation", &StickGroup::btnAnimation, "the button that plays the animation")
        .op("CheckAnswer", &StickGroup::CheckAnswer,
            "shows btnAnimation when the figure is complete; never hides it")
        .op("CheckComplete", &StickGroup::CheckComplete,
            "true when every cell holds a stick (true for a figure without cells; a missing cell counts as "
            "empty)")
        .op("ClickAnim", &StickGroup::ClickAnim, "fires the animator trigger \"Action\"")
        .op("StartAnim", &StickGroup::RunStartAnim, "bound form of StartAnim: starts the routine");
}

void StickGroup::CheckAnswer() {
    if (!CheckComplete()) return;
    if (present(*this, btnAnimation, "btnAnimation")) btnAnimation->setActive(true);
}

bool StickGroup::CheckComplete() {
    for (const Ref<StickCell>& c : cells) {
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
    if (anim) anim->setEnabled(true);
}

void StickGroup::RunStartAnim() { startRoutine(StartAnim()); }

}  // namespace arbook
