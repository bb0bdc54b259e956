#pragma once
// The steps the animated pages share: sending a state number to the page's animator, switching the
// drawing of the page's whole model, and bringing the page's panel of buttons back. Each page keeps
// its own fields; these helpers take what they need and report a missing reference on the page.

#include "platform/Object.h"

namespace arbook {

class Animator;
class Component;
class Node;

class AnimatedPageSteps {
public:
    // Sets the animator's integer "State" to `state`, then fires its trigger "Action" (in that order,
    // so the transition sees the new number). Missing animator: one error line, nothing played.
    static void playState(const Component& page, const Ref<Animator>& anim, int state);
    // Fires "Action" without touching "State". Missing animator: one error line.
    static void fireAction(const Component& page, const Ref<Animator>& anim);
    // Sets the enabled flag of every renderer on `root` and its active descendants; nodes stay active.
    static void setMeshRenderer(const Node& root, bool flag);
    // Makes the panel active (true) or inactive; missing panel: one error line, nothing changes.
    static void showPanel(const Component& page, const Ref<Node>& canvas, bool shown);
};

}  // namespace arbook
