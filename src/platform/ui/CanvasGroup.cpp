/*
 * Combines the group settings that apply to a node by walking from it up to the top of the tree.
 * One shared walk serves all three questions: the two permissions need every enabled group to
 * agree, while opacity multiplies along the way. Nothing is cached, so a changed field counts at
 * the next query.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(CanvasGroup) {
    type.about("settings for a whole subtree of UI elements");
    type.field("alpha", &CanvasGroup::alpha, "multiplies the opacity of everything below")
        .field("interactable", &CanvasGroup::interactable,
               "false: no control below reacts (they still take the pointer)")
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts,
               "false: nothing below takes the pointer; it falls through")
        .op("SetInteractable", &CanvasGroup::setInteractable, {"on"}, "lets the controls below react, or not")
        .op("SetBlocksRaycasts", &CanvasGroup::setBlocksRaycasts, {"on"},
            "lets the elements below take the pointer, or lets it fall through")
        .op("SetAlpha", &CanvasGroup::setAlpha, {"a"}, "sets the opacity multiplier of everything below");
}

namespace {
template <class F>
bool everyGroup(const Node& node, F&& ok) {
    // Stops at the first group that refuses. Switched-off groups are passed over, and a node
    // without groups gets true.
    for (const Node* n = &node; n; n = n->parent()) {
        for (auto* g : n->getComponents<CanvasGroup>()) {
            if (g->enabled() && !ok(*g)) return false;
        }
    }
    return true;
}
}  // namespace

bool CanvasGroup::allowsInteraction(const Node& node) {
    return everyGroup(node, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::allowsRaycasts(const Node& node) {
    return everyGroup(node, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

float CanvasGroup::alphaAt(const Node& node) {
    float a = 1;
    everyGroup(node, [&a](const CanvasGroup& g) {
        a *= g.alpha;
        // Returning true keeps the walk going to the top, so that no alpha is missed: two nested
        // groups of 0.5 give 0.25.
        return true;
    });
    return a;
}

}  // namespace arbook
