#pragma once
// A page with three animations, one per button; its panel is hidden whenever the page becomes active
// and comes back when an animation ends. The model is always drawn.

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Object.h"
#include "platform/anim/Animator.h"

namespace arbook {

class Page103 : public Component {
public:
    Ref<Animator> anim;  // the page's animator: integer "State", trigger "Action"
    Ref<Node> canvas;    // the page's panel of buttons

    // Hides the panel on every activation.
    void onEnable() override;

    // Plays state 1.
    void A_Function();
    // Plays state 2.
    void B_Function();
    // Plays state 3.
    void C_Function();
    // The end of an animation: the panel comes back.
    void EndAnimationPage103();
};

}  // namespace arbook
