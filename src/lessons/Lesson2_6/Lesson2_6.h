#pragma once
// The stick puzzle: figures (StickGroup) whose cells the pupil fills with sticks from a tray; after every
// drop each figure checks whether it is complete. Sticks stay where they are put for as long as the
// activity lives: there is no reset.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class StickGroup;

class Lesson2_6 : public Component {
public:
    static inline Ref<Lesson2_6> instance;  // the live activity (the last one created)

    std::vector<Ref<StickGroup>> stickGroups;  // every figure of the puzzle

    // Becomes the instance.
    void onCreate() override;
    // Asks every figure to check itself (CheckAnswer).
    void CheckComplete();
};

}  // namespace arbook
