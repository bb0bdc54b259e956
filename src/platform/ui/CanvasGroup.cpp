#include "platform/ui/CanvasGroup.h"

#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(CanvasGroup) {
    type.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .op("SetInteractable", &CanvasGroup::setInteractable)
        .op("SetBlocksRaycasts", &CanvasGroup::setBlocksRaycasts)
        .op("SetAlpha", &CanvasGroup::setAlpha);
}

namespace {
template <class F>
bool everyGroup(const Node& node, F&& ok) {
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
        return true;
    });
    return a;
}

}  // namespace arbook
