#pragma once
// Walks over the screen-space UI: the elements of every canvas in drawing order, which element takes
// the pointer at a point, and the delivery of events to the handler interfaces that components
// implement.

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Object.h"
#include "platform/ui/ScreenFrame.h"

namespace arbook {

class App;

// One element as drawn: valid until the scene changes.
struct UiDrawItem {
    Node* node = nullptr;
    ScreenFrame frame;
    float alpha = 1;            // product of the CanvasGroup alphas above
    bool raycastable = true;    // no CanvasGroup above turns rays off
};

class UiTree {
public:
    // Every active element of every switched-on root canvas, first drawn first: root canvases by sort
    // order and then scene order, inside a canvas parents before their children and earlier
    // siblings before later ones. Subtrees of switched-off nested canvases are left out.
    static std::vector<UiDrawItem> drawList(const App& app);
    // Whether the element itself takes the pointer (a raycast-target Graphic, or a switched-on widget
    // on a node without Graphic); groups and rectangles are not looked at.
    static bool takesPointer(const Node& node);
    // The top-most element that takes the pointer at a screen point, or nullptr.
    static Node* hitTest(const App& app, Vec2 screen);

    // The live, switched-on components of an active node that implement H.
    template <class H>
    static std::vector<std::pair<Ref<Component>, H*>> handlersOn(const Node& node);
    // `from` or its nearest ancestor with a handler of kind H, or nullptr.
    template <class H>
    static Node* nearestWith(Node* from);
    // Calls `call` on every handler of kind H on `node`, skipping any that are gone by their turn.
    // Returns whether there was one.
    template <class H, class F>
    static bool deliver(Node* node, F&& call);
};

template <class H>
std::vector<std::pair<Ref<Component>, H*>> UiTree::handlersOn(const Node& node) {
    std::vector<std::pair<Ref<Component>, H*>> out;
    if (!node.alive() || !node.activeInHierarchy()) return out;
    for (const auto& c : node.components()) {
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c.get())) out.emplace_back(Ref<Component>(c.get()), h);
    }
    return out;
}

template <class H>
Node* UiTree::nearestWith(Node* from) {
    for (Node* n = from; n; n = n->parent()) {
        if (!handlersOn<H>(*n).empty()) return n;
    }
    return nullptr;
}

template <class H, class F>
bool UiTree::deliver(Node* node, F&& call) {
    if (!node) return false;
    auto handlers = handlersOn<H>(*node);
    for (auto& [ref, h] : handlers) {
        if (ref && ref->isActiveAndEnabled()) call(*h);
    }
    return !handlers.empty();
}

}  // namespace arbook
