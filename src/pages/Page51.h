#pragma once
// A page whose animation shows the pairing of two choices (a gas and an iron sample): the buttons set
// either choice, and once both are made the animator plays the state of the pair and the model is
// drawn; while one is missing the model is not drawn and the animator keeps its last state.

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Object.h"
#include "platform/anim/Animator.h"

namespace arbook {

class Page51 : public Component {
public:
    Ref<Animator> anim;  // the page's animator: integer "State", trigger "Action"
    Ref<Node> canvas;    // the page's panel of buttons
    int mainGas = 0;     // the first choice; 0: nothing chosen
    int iron = 0;        // the second choice; 0: nothing chosen

    // The state a pair plays: mainGas + 3 * iron (meaningful only when both are non-zero).
    static int pairState(int mainGas, int iron) { return mainGas + 3 * iron; }

    // mainGas = n, then ProcessAnimate().
    void SetMainGas(int n);
    // iron = n, then ProcessAnimate().
    void SetIron(int n);
    // Both choices made: plays their pair's state and draws the model; otherwise hides the model only.
    void ProcessAnimate();
    // Plays `state` ("State", then "Action"), then draws the model.
    void PlayAnimate(int state);
    // The end of an animation: the panel comes back.
    void EndAnimationPage51();
    // Switches the drawing of every renderer on this node and its active descendants.
    void SetMeshRenderer(bool flag);
};

}  // namespace arbook
