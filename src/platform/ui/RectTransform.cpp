/*
 * Computes the screen rectangle of a UI node by walking its ancestors from the root down, each
 * RectTransform placing itself in the frame gathered so far. No frame is cached: a query walks the
 * chain again, so a changed field shows at the next call. The setters work backwards: they take
 * the parent's frame and solve for anchoredPosition or rotation, from which the next walk derives
 * the same pose.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"

namespace arbook {

ARBOOK_REGISTER(RectTransform) {
    type.about("where a UI element lies on the screen: its rectangle relative to its parent's");
    type.field("anchoredPosition", &RectTransform::anchoredPosition,
               "the pivot's offset from the anchor point, pixels")
        .field("anchor", &RectTransform::anchor,
               "the anchor point as a fraction of the parent's rectangle from its bottom-left corner ((0.5, 1) the "
               "middle of its top edge); a part below 0: the parent's pivot on that axis")
        .field("size", &RectTransform::size, "width and height, pixels")
        .field("pivot", &RectTransform::pivot,
               "the point of the rectangle that anchoredPosition places, from (0, 0) bottom left to (1, 1) "
               "top right")
        .field("rotation", &RectTransform::rotation, "degrees, counter-clockwise, relative to the parent");
}

Vec2 RectTransform::screenSize(const Settings& settings) {
    auto read = [&settings](const char* key, double fallback) {
        const double v = settings.getNumber(key, fallback);
        // The fallback applies to each key on its own: a width of 0 with a height of 800 gives
        // 1080 by 800.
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
    // Only the scale changes here; the canvas's own size stays in screen pixels. Elements below
    // multiply their positions and sizes by it in ScreenFrame::child.
    f.scale = canvas.scaleFactor(f.size, app.settings());
    return f;
}

namespace {
// Walks from the root down to `last` (included or not), placing each RectTransform in its parent.
ScreenFrame walk(const Node& node, bool includeNode) {
    std::vector<const Node*> chain;
    // Collected from the node upwards, hence the reverse iteration below: a parent's frame must be
    // known before its child's.
    for (const Node* n = includeNode ? &node : node.parent(); n; n = n->parent()) chain.push_back(n);
    const ScreenFrame screen = ScreenFrame::screen(RectTransform::screenSize(node.app()));
    ScreenFrame f = screen;
    bool inCanvas = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* n = *it;
        // Only the topmost canvas resets the frame, discarding what RectTransforms above it had
        // built up. The `continue` skips a RectTransform on the canvas node itself, and a canvas
        // further down is treated like an ordinary node.
        if (!inCanvas) {
            if (const auto* canvas = n->getComponent<Canvas>()) {
                inCanvas = true;
                f = RectTransform::canvasFrame(*canvas);
                continue;
            }
        }
        if (const auto* rt = n->getComponent<RectTransform>()) {
            f = rt->placeIn(f);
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

// The parent's size is already in screen pixels, so the result is too. With a parent of 200 by 100
// and a centred pivot, anchor (0.5, 1) gives (0, 50); anchor (-1, 1) also gives (0, 50), as the
// negative part means the pivot.
Vec2 RectTransform::anchorOffset(const ScreenFrame& parent) const {
    const Vec2 at = parent.pointAt(anchor);
    return {anchor.x < 0 ? 0.0f : at.x, anchor.y < 0 ? 0.0f : at.y};
}

ScreenFrame RectTransform::placeIn(const ScreenFrame& parent) const {
    return parent.child(anchoredPosition, size, pivot, rotation, anchorOffset(parent));
}

// The inverse of placeIn: undo the parent's origin and turn, take off the anchor offset, then go
// from screen to layout pixels. With an unturned parent at (540, 960), scale 2 and no anchor
// offset, a target of (640, 960) stores (50, 0).
void RectTransform::setScreenPosition(Vec2 screen) {
    const ScreenFrame parent = parentFrameOf(node());
    anchoredPosition = (parent.toLocal(screen) - anchorOffset(parent)) / parent.scale;
}

// Turns add up along the chain, so the parent's share is subtracted. The result is not wrapped: 10
// degrees under a parent at 350 stores -340.
void RectTransform::setScreenRotation(float degrees) { rotation = degrees - parentFrameOf(node()).rotation; }

// Converts a direction, not a point: the parent's origin and the anchor offset are the same before
// and after the move and cancel out.
void RectTransform::moveOnScreen(Vec2 delta) {
    const ScreenFrame parent = parentFrameOf(node());
    anchoredPosition += parent.directionToLocal(delta) / parent.scale;
}

bool RectTransform::setParentKeepingScreenPose(Node* parent) {
    // Must be read before setParent, because frame() depends on the ancestors. Only position and
    // rotation are restored: `size` stays in layout pixels, so a new parent with another scale
    // changes the size on screen.
    const ScreenFrame before = frame();
    if (!node().setParent(parent, false)) return false;
    setScreenPosition(before.origin);
    setScreenRotation(before.rotation);
    return true;
}

}  // namespace arbook
