#pragma once
// A page with one interactive animation: its button fires the animator's "Action" and hides the
// panel, which is hidden on every activation too and comes back when the animation ends.

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Object.h"
#include "platform/anim/Animator.h"

namespace arbook {

class Page198 : public Component {
public:
    Ref<Animator> anim;  // the page's animator: trigger "Action"
    Ref<Node> canvas;    // the page's panel of buttons

    // Hides the panel on every activation.
    void onEnable() override;

    // Fires "Action" ("State" untouched), then hides the panel.
    void PlayInteractive();
    // The end of the animation: SetStandby().
    void EndAnimationPage198();
    // The panel comes back.
    void SetStandby();
    // Switches the drawing of every renderer on this node and its active descendants.
    void SetMeshRenderer(bool flag);
};

}  // namespace arbook
