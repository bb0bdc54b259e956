/*
 * Finds which canvas governs a node and how many screen pixels one of its reference pixels takes.
 * Root lookup walks up the parents. The scale divides the screen size by the reference size, side
 * by side, and combines the two ratios by the match mode.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(Canvas) {
    type.field("sortOrder", &Canvas::sortOrder)
        .field("camera", &Canvas::camera)
        .field("uiScaleMode", &Canvas::uiScaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("screenMatchMode", &Canvas::screenMatchMode)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .op("SetEnabled", &Canvas::setCanvasEnabled);
}

Canvas* Canvas::rootCanvasOf(const Node& node) {
    Canvas* found = nullptr;
    for (const Node* n = &node; n; n = n->parent()) {
        // The walk goes on after a hit, so the last canvas found, the topmost, wins.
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
    // NaN fails this test too, and each side falls back by itself: (800, 0) keeps 800 and takes
    // the book's height.
    auto usable = [](float v) { return std::isfinite(v) && v >= 1; };
    return {usable(referenceResolution.x) ? referenceResolution.x : book.x,
            usable(referenceResolution.y) ? referenceResolution.y : book.y};
}

float Canvas::scaleFactor(Vec2 screen, const Settings& settings) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return 1;
    const Vec2 ref = referenceSize(settings);
    // Raising the screen side to 1 keeps the ratio above zero, so log2 below stays finite.
    const float wr = std::max(screen.x, 1.0f) / ref.x;
    const float hr = std::max(screen.y, 1.0f) / ref.y;
    float s = 1;
    switch (screenMatchMode) {
        case CanvasMatchMode::Expand: s = std::min(wr, hr); break;
        case CanvasMatchMode::Shrink: s = std::max(wr, hr); break;
        case CanvasMatchMode::MatchWidthOrHeight: {
            const float m = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
            // Ratios 2 and 0.5 with m = 0.5 have logarithms 1 and -1, which blend to 0 and give a
            // factor of 1.
            s = std::exp2((1 - m) * std::log2(wr) + m * std::log2(hr));
            break;
        }
    }
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

}  // namespace arbook
