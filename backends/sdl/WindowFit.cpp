/*
 * Works out the app window's opening rectangle inside a display's usable area and reads a size
 * given as text; the two functions are independent and keep no state.
 */
#include "backends/sdl/WindowFit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace arbook {

WindowRect fitWindow(const WindowRect& usable, int aspectWidth, int aspectHeight, double fraction) {
    const double uw = std::max(usable.width, 1), uh = std::max(usable.height, 1);
    const double f = std::isfinite(fraction) && fraction > 0 && fraction <= 1 ? fraction : 1.0;
    const double aspect = aspectWidth > 0 && aspectHeight > 0 ? static_cast<double>(aspectWidth) / aspectHeight : uw / uh;
    // Full width first, cut back by height when too tall: 1:1 in 1000x800 at 0.5 starts as
    // 500x500, exceeds 400, becomes 400x400 and lands at offset 300, 200.
    double w = uw * f, h = w / aspect;
    if (h > uh * f) {
        h = uh * f;
        w = h * aspect;
    }
    WindowRect r;
    r.width = std::max(1, static_cast<int>(std::floor(w)));
    r.height = std::max(1, static_cast<int>(std::floor(h)));
    r.x = usable.x + (usable.width - r.width) / 2;
    r.y = usable.y + (usable.height - r.height) / 2;
    return r;
}

bool parseWindowSize(const char* text, int& width, int& height) {
    if (!text) return false;
    const std::string s(text);
    const auto x = s.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    auto whole = [](const std::string& part, int& out) {
        // Six digits at most keep atoi within int's range; a second x, a sign or a space fails the
        // digit test.
        if (part.empty() || part.size() > 6 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::atoi(part.c_str());
        return out > 0;
    };
    int w = 0, h = 0;
    if (!whole(s.substr(0, x), w) || !whole(s.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace arbook
