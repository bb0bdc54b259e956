/*
 * Reads the app's pixel size from two settings, creates its one Screen on the first request, and
 * keeps both sides at 1 or more.
 */
#include "platform/Screen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/App.h"
#include "platform/Settings.h"

namespace arbook {

namespace {
// The settings 1080 and 1e6 pass, while 0.5, 1080.5 and 2e6 give the fallback.
int sizeSetting(const Settings& settings, const char* key, int fallback) {
    const double v = settings.getNumber(key, fallback);
    // A size is a whole, positive number of pixels that fits an int.
    if (!std::isfinite(v) || v < 1 || v > 1e6 || v != std::floor(v)) return fallback;
    return static_cast<int>(v);
}
}  // namespace

Screen::Screen(const Settings& settings)
    : Screen(sizeSetting(settings, "screen.width", kDefaultWidth), sizeSetting(settings, "screen.height", kDefaultHeight)) {}

Screen& Screen::of(App& app) {
    if (Screen* s = app.services().find<Screen>()) return *s;
    return app.services().provide(std::make_unique<Screen>(app.settings()));
}

void Screen::setSize(int width, int height) {
    // setSize(0, 1920) stores 1 by 1920, so aspect() never divides by zero.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

}  // namespace arbook
