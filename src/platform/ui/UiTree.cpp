/*
 * Flattens the active canvases into one list in drawing order and finds the element under a point
 * by reading that list backwards. findRootCanvases picks the roots, a stable sort orders them, and
 * collect walks down each one, passing frame, opacity and ray blocking by value so that siblings
 * do not affect each other.
 */
#include "platform/ui/UiTree.h"

#include <algorithm>

#include "platform/App.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIWidget.h"

namespace arbook {

namespace {
struct RootCanvas {
    Node* node;
    int sortOrder;
};

// The walk stops at a switched-off canvas too, so an enabled canvas nested in it does not become a
// root.
void findRootCanvases(Node& n, std::vector<RootCanvas>& out) {
    if (!n.activeInHierarchy()) return;
    if (auto* c = n.getComponent<Canvas>()) {
        if (c->enabled()) out.push_back({&n, c->sortOrder});
        return;  // canvases below belong to this one
    }
    for (std::size_t i = 0; i < n.childCount(); ++i) findRootCanvases(*n.child(i), out);
}

void collect(Node& n, const ScreenFrame& parent, float alpha, bool rays, bool isRoot, std::vector<UiDrawItem>& out) {
    if (!n.activeInHierarchy()) return;
    // The root is exempt: findRootCanvases has checked that it is enabled, and its frame comes
    // from canvasFrame.
    if (!isRoot) {
        if (auto* c = n.getComponent<Canvas>(); c && !c->enabled()) return;
    }
    ScreenFrame f = parent;
    if (!isRoot) {
        // A node without a RectTransform keeps its parent's frame.
        if (const auto* rt = n.getComponent<RectTransform>()) f = rt->placeIn(parent);
    }
    // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25. Once rays are off, no group below
    // can turn them on again.
    for (auto* g : n.getComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        alpha *= g->alpha;
        rays = rays && g->blocksRaycasts;
    }
    out.push_back({&n, f, alpha, rays});
    for (std::size_t i = 0; i < n.childCount(); ++i) collect(*n.child(i), f, alpha, rays, false, out);
}
}  // namespace

std::vector<UiDrawItem> UiTree::drawList(const App& app) {
    std::vector<RootCanvas> canvases;
    for (Node* r : app.roots()) findRootCanvases(*r, canvases);
    // Stable: equal sort orders keep scene order, later on top.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const RootCanvas& a, const RootCanvas& b) { return a.sortOrder < b.sortOrder; });
    std::vector<UiDrawItem> out;
    for (const auto& c : canvases) {
        collect(*c.node, RectTransform::canvasFrame(*c.node->getComponent<Canvas>()), 1.0f, true, true, out);
    }
    return out;
}

bool UiTree::takesPointer(const Node& node) {
    bool anyGraphic = false;
    for (auto* g : node.getComponents<Graphic>()) {
        anyGraphic = true;
        if (g->takesPointer()) return true;
    }
    if (anyGraphic) return false;
    for (auto* w : node.getComponents<UIWidget>()) {
        if (w->enabled()) return true;
    }
    return false;
}

Node* UiTree::hitTest(const App& app, Vec2 screen) {
    const auto items = drawList(app);
    // The last drawn element lies on top, so the first match from the end wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->raycastable && takesPointer(*it->node) && it->frame.contains(screen)) return it->node;
    }
    return nullptr;
}

}  // namespace arbook
