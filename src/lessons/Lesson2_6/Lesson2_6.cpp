/*
 * Passes a single check request on to the puzzle's figures, each of which judges itself; no result
 * is gathered here.
 */
#include "lessons/Lesson2_6/Lesson2_6.h"

#include "lessons/Lesson2_6/StickGroup.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Lesson2_6) {
    type.about("the stick puzzle: figures (StickGroup) whose cells the pupil fills with sticks from a tray");
    type.field("stickGroups", &Lesson2_6::stickGroups, "every figure of the puzzle")
        .op("CheckComplete", &Lesson2_6::CheckComplete, "asks every figure to check itself (CheckAnswer)")
        .global("instance", &Lesson2_6::instance, Ref<Lesson2_6>(),
                "the live activity (the last one created)");
}

void Lesson2_6::onCreate() { instance = this; }

void Lesson2_6::CheckComplete() {
    for (const Ref<StickGroup>& g : stickGroups) {
        // Empty entries are skipped, so a figure missing from the list does not keep the later
        // ones from being checked.
        if (g) g->CheckAnswer();
    }
}

}  // namespace arbook
