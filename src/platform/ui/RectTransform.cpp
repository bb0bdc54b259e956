#include "platform/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"

namespace arbook {

ARBOOK_REGISTER(RectTransform) {
    type.field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("size", &RectTransform::size)
        .field("pivot", &RectTransform::pivot)
        .field("rotation", &RectTransform::rotation);
}

Vec2 RectTransform::screenSize(const Settings& settings) {
    auto read = [&settings](const char* key, double fallback) {
        const double v = settings.getNumber(key, fallback);
        return std::isfinite(v) && v >= 1 ? static_cast<float>(v) : static_cast<float>(fallback);
    };
    return {read("screen.width", 1080), read("screen.height", 1920)};
}

Vec2 RectTransform::screenSize(const App& app) {
    if (const Screen* screen = app.services().find<Screen>())
        return {static_cast<float>(screen->width()), static_cast<float>(screen->height())};
    return screenSize(app.settings());
}

ScreenFrame RectTransform::canvasFrame(const Canvas& canvas) {
    const App& app = canvas.node().app();
    ScreenFrame f = ScreenFrame::screen(screenSize(app));
    f.scale = canvas.scaleFactor(f.size, app.settings());
    return f;
}

namespace {
// Walks from the root down to `last` (included or not), placing each RectTransform in its parent.
ScreenFrame walk(const Node& node, bool includeNode) {
    std::vector<const Node*> chain;
    for (const Node* n = includeNode ? &node : node.parent(); n; n = n->parent()) chain.push_back(n);
    const ScreenFrame screen = ScreenFrame::screen(RectTransform::screenSize(node.app()));
    ScreenFrame f = screen;
    bool inCanvas = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* n = *it;
        if (!inCanvas) {
            if (const auto* canvas = n->getComponent<Canvas>()) {
                inCanvas = true;
                f = RectTransform::canvasFrame(*canvas);
                continue;
            }
        }
        if (const auto* rt = n->getComponent<RectTransform>()) {
            f = f.child(rt->anchoredPosition, rt->size, rt->pivot, rt->rotation);
        }
    }
    // A root canvas covers the screen even when asked about its own parent frame.
    if (!includeNode && !inCanvas) {
        if (const auto* canvas = node.getComponent<Canvas>()) f = RectTransform::canvasFrame(*canvas);
    }
    return f;
}
}  // namespace

ScreenFrame RectTransform::frameOf(const Node& node) { return walk(node, true); }

ScreenFrame RectTransform::parentFrameOf(const Node& node) { return walk(node, false); }

void RectTransform::setScreenPosition(Vec2 screen) {
    const ScreenFrame parent = parentFrameOf(node());
    anchoredPosition = parent.toLocal(screen) / parent.scale;
}

void RectTransform::setScreenRotation(float degrees) { rotation = degrees - parentFrameOf(node()).rotation; }

void RectTransform::moveOnScreen(Vec2 delta) {
    const ScreenFrame parent = parentFrameOf(node());
    anchoredPosition += parent.directionToLocal(delta) / parent.scale;
}

bool RectTransform::setParentKeepingScreenPose(Node* parent) {
    const ScreenFrame before = frame();
    if (!node().setParent(parent, false)) return false;
    setScreenPosition(before.origin);
    setScreenRotation(before.rotation);
    return true;
}

}  // namespace arbook
