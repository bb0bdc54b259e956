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
float clampTo(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

Component* PinchZoom::scrollView() const {
    if (auto* s = node().getComponent<ScrollRect>()) return s;
    return node().getComponent<PagedScrollView>();
}

void PinchZoom::onUpdate() {
    const TouchInput* input = app().services().find<TouchInput>();
    if (!missing_.check(*this, input != nullptr, "the touch input service")) return;
    const auto& touches = input->touches();
    if (touches.size() != 2) {
        if (!isModel) {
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
    const float before = length((a.position - a.delta) - (b.position - b.delta));
    const float now = length(a.position - b.position);
    const float closing = before - now;  // positive when the fingers close
    if (!missing_.check(*this, bool(content), "content")) return;
    const Vec3 old = content->localScale();
    const float step = closing * zoomSpeed;
    content->setLocalScale(Vec3(clampTo(old.x - step, scaleMin, scaleMax), clampTo(old.y - step, scaleMin, scaleMax),
                                clampTo(old.z - step, scaleMin, scaleMax)));
}

ARBOOK_REGISTER(PinchZoom) {
    type.required("content", &PinchZoom::content)
        .field("zoomSpeed", &PinchZoom::zoomSpeed)
        .field("scaleMin", &PinchZoom::scaleMin)
        .field("scaleMax", &PinchZoom::scaleMax)
        .field("isModel", &PinchZoom::isModel);
}

}  // namespace arbook
