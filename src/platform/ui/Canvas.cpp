#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(Canvas) {
    type.about("the root of a screen-space UI");
    type.field("sortOrder", &Canvas::sortOrder, "root canvases with higher orders lie on top")
        .field("camera", &Canvas::camera, "the camera node that draws this canvas and through which it takes touches")
        .field("uiScaleMode", &Canvas::uiScaleMode, "how the UI is scaled to the screen")
        .field("referenceResolution", &Canvas::referenceResolution,
               "the screen the UI was laid out for, pixels; a side below 1: the book's screen setting")
        .field("screenMatchMode", &Canvas::screenMatchMode,
               "how the scale follows a screen of another shape than the reference")
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight,
               "with MatchWidthOrHeight: 0 follows the width, 1 the height, between a blend")
        .op("SetEnabled", &Canvas::setCanvasEnabled, {"on"}, "switches the canvas (and so the whole UI below it) on or off");
}

Canvas* Canvas::rootCanvasOf(const Node& node) {
    Canvas* found = nullptr;
    for (const Node* n = &node; n; n = n->parent()) {
        if (auto* c = n->getComponent<Canvas>()) found = c;
    }
    return found;
}

bool Canvas::isRoot() const {
    for (const Node* n = node().parent(); n; n = n->parent()) {
        if (n->getComponent<Canvas>()) return false;
    }
    return true;
}

Vec2 Canvas::referenceSize(const Settings& settings) const {
    const Vec2 book = RectTransform::screenSize(settings);
    auto usable = [](float v) { return std::isfinite(v) && v >= 1; };
    return {usable(referenceResolution.x) ? referenceResolution.x : book.x,
            usable(referenceResolution.y) ? referenceResolution.y : book.y};
}

float Canvas::scaleFactor(Vec2 screen, const Settings& settings) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return 1;
    const Vec2 ref = referenceSize(settings);
    const float wr = std::max(screen.x, 1.0f) / ref.x;
    const float hr = std::max(screen.y, 1.0f) / ref.y;
    float s = 1;
    switch (screenMatchMode) {
        case CanvasMatchMode::Expand: s = std::min(wr, hr); break;
        case CanvasMatchMode::Shrink: s = std::max(wr, hr); break;
        case CanvasMatchMode::MatchWidthOrHeight: {
            const float m = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
            s = std::exp2((1 - m) * std::log2(wr) + m * std::log2(hr));
            break;
        }
    }
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

}  // namespace arbook
