#include "pages/AnimatedPageSteps.h"

#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Renderer.h"

namespace arbook {

void AnimatedPageSteps::playState(const Component& page, const Ref<Animator>& anim, int state) {
    Animator* a = anim.get();
    if (!a) {
        reportMissing(page, "anim");
        return;
    }
    a->setInteger("State", state);
    a->setTrigger("Action");
}

void AnimatedPageSteps::fireAction(const Component& page, const Ref<Animator>& anim) {
    if (Animator* a = anim.get()) a->setTrigger("Action");
    else reportMissing(page, "anim");
}

void AnimatedPageSteps::setMeshRenderer(const Node& root, bool flag) {
    // Walked by the nodes' own flags rather than getComponentsInChildren: from inside the page's own
    // activation hook the descendants' active-in-hierarchy flags are not updated yet.
    for (Renderer* r : root.getComponents<Renderer>()) r->setEnabled(flag);
    for (Node* child : root.children()) {
        if (child->activeSelf()) setMeshRenderer(*child, flag);
    }
}

void AnimatedPageSteps::showPanel(const Component& page, const Ref<Node>& canvas, bool shown) {
    if (Node* c = canvas.get()) c->setActive(shown);
    else reportMissing(page, "canvas");
}

}  // namespace arbook
