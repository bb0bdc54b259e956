/*
 * Compares the distance between two fingers before and after their latest movement and adds the
 * change, times zoomSpeed, to each axis of the content's local scale. The scroll view is switched
 * off before content is checked, so a pinch holds scrolling back even while content is unset. Each
 * step starts from the scale the node has now, so no scale is remembered from one pinch to the
 * next.
 */
#include "marker/PinchZoom.h"

#include <algorithm>

#include "platform/App.h"
#include "platform/Math.h"
#include "platform/Registry.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/ScrollRect.h"

namespace arbook {

namespace {

// Clamp that stays defined when the bounds cross (the upper one wins).
float clampScale(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

Component* PinchZoom::scrollView() const {
    // A ScrollRect wins when the node carries both kinds.
    if (auto* s = node().getComponent<ScrollRect>()) return s;
    return node().getComponent<PagedScrollView>();
}

void PinchZoom::onUpdate() {
    const TouchInput* input = app().services().find<TouchInput>();
    if (!missing_.check(*this, input != nullptr, "the touch input service")) return;
    const auto& touches = input->touches();
    if (touches.size() != 2) {
        if (!isModel) {
            // Runs on each frame without exactly two touches, so a third finger also brings
            // scrolling back.
            if (Component* view = scrollView(); view && !view->enabled()) view->setEnabled(true);
        }
        return;
    }
    if (!isModel) {
        Component* view = scrollView();
        if (missing_.check(*this, view != nullptr, "a scroll view on its node")) view->setEnabled(false);
    }
    const Touch& a = touches[0];
    const Touch& b = touches[1];
    // Subtracting each delta gives the earlier finger positions. With 200 pixels before and 250
    // now, closing is -50; at zoomSpeed 0.01 step is -0.5, and a scale of 1 grows to 1.5.
    const float before = length((a.position - a.delta) - (b.position - b.delta));
    const float now = length(a.position - b.position);
    const float closing = before - now;  // positive when the fingers close
    if (!missing_.check(*this, bool(content), "content")) return;
    const Vec3 old = content->localScale();
    const float step = closing * zoomSpeed;
    content->setLocalScale(Vec3(clampScale(old.x - step, scaleMin, scaleMax), clampScale(old.y - step, scaleMin, scaleMax),
                                clampScale(old.z - step, scaleMin, scaleMax)));
}

ARBOOK_REGISTER(PinchZoom) {
    type.about(
        "scales a node with a two-finger pinch, each axis of its local scale kept within fixed bounds");
    type.required("content", &PinchZoom::content, "the node whose local scale the pinch changes")
        .field("zoomSpeed", &PinchZoom::zoomSpeed, "scale change per pixel of change in finger distance")
        .field("scaleMin", &PinchZoom::scaleMin, "the smallest local scale on each axis")
        .field("scaleMax", &PinchZoom::scaleMax, "the largest local scale on each axis")
        .field("isModel", &PinchZoom::isModel, "leave the node's scroll view alone");
}

}  // namespace arbook
