#pragma once
// Where the app's window opens: at the book's aspect, as large as fits in a share of the display's
// usable area (the desktop without its panels and docks), centred in it.

namespace arbook {

struct WindowRect {
    int x = 0, y = 0;          // top-left corner, in the display's coordinates
    int width = 0, height = 0;
};

// The largest window of `aspectWidth`:`aspectHeight` that fits in `fraction` of `usable` (both
// sides), centred in `usable`. Sizes are at least 1; an unusable aspect counts as the usable area's.
WindowRect fitWindow(const WindowRect& usable, int aspectWidth, int aspectHeight, double fraction = 0.9);

// Parses "WxH" (two positive whole numbers, e.g. "1280x720"); false, with nothing set, otherwise.
bool parseWindowSize(const char* text, int& width, int& height);

}  // namespace arbook
