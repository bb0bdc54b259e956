#pragma once
// One figure of the stick puzzle: its cells, its animator and the button that plays its animation,
// shown once every cell holds a stick.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace arbook {

class Animator;
class StickCell;

class StickGroup : public Component {
public:
    Ref<Animator> anim;               // the figure's animator
    std::vector<Ref<StickCell>> cells;  // the figure's cells
    Ref<Node> btnAnimation;           // the button that plays the animation

    // Shows btnAnimation when the figure is complete; never hides it.
    void CheckAnswer();
    // True when every cell holds a stick (true for a figure without cells; a missing cell counts as
    // empty).
    bool CheckComplete();
    // Fires the animator trigger "Action".
    void ClickAnim();
    // Switches the animator off, and on again at the end of the frame (restarts it from its entry).
    Routine StartAnim();
    // Bound form of StartAnim: starts the routine.
    void RunStartAnim();
};

}  // namespace arbook
