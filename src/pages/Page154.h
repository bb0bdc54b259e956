#pragma once
// A page that plays its first animation and draws its model every time it becomes active; its end
// event keeps the name EndAnimationPage51, which the page's clips call.

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Object.h"
#include "platform/anim/Animator.h"

namespace arbook {

class Page154 : public Component {
public:
    Ref<Animator> anim;  // the page's animator: integer "State", trigger "Action"
    Ref<Node> canvas;    // the page's panel of buttons

    // PlayAnimate(1) on every activation.
    void onEnable() override;

    // Plays `state` ("State", then "Action"), then draws the model.
    void PlayAnimate(int state);
    // The end of an animation: the panel comes back (binding key shared with Page51).
    void EndAnimationPage51();
    // Switches the drawing of every renderer on this node and its active descendants.
    void SetMeshRenderer(bool flag);
};

}  // namespace arbook
