#pragma once
// From SDL's coordinates (window units, origin top-left, y down) to the app's screen pixels (origin
// bottom-left, y up). The window and the Screen differ in size on high-density displays (the
// drawable, which is the Screen, has more pixels than the window has units) and whenever the Screen
// is set apart from the window; positions are scaled by their ratio.

#include "platform/Math.h"

namespace arbook {

struct WindowToScreen {
    int windowWidth = 1, windowHeight = 1;  // window units
    int screenWidth = 1, screenHeight = 1;  // screen pixels

    // A point in window units (a mouse position), pixel centres not adjusted: SDL reports whole units.
    Vec2 point(float x, float y) const {
        const float sx = static_cast<float>(screenWidth) / static_cast<float>(windowWidth > 0 ? windowWidth : 1);
        const float sy = static_cast<float>(screenHeight) / static_cast<float>(windowHeight > 0 ? windowHeight : 1);
        return {x * sx, static_cast<float>(screenHeight) - y * sy};
    }
    // A finger position normalised to the window (0..1 each way, as SDL reports touches).
    Vec2 normalized(float x, float y) const {
        return {x * static_cast<float>(screenWidth), (1.0f - y) * static_cast<float>(screenHeight)};
    }
};

}  // namespace arbook
