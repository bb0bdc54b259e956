#include "lessons/Lesson2_6/Lesson2_6.h"

#include "lessons/Lesson2_6/StickGroup.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Lesson2_6) {
    type.field("stickGroups", &Lesson2_6::stickGroups)
        .op("CheckComplete", &Lesson2_6::CheckComplete)
        .global("instance", &Lesson2_6::instance, Ref<Lesson2_6>());
}

void Lesson2_6::onCreate() { instance = this; }

void Lesson2_6::CheckComplete() {
    for (const Ref<StickGroup>& g : stickGroups) {
        if (g) g->CheckAnswer();
    }
}

}  // namespace arbook
