#pragma once
// `arbook run` with a window: the book drawn by the desktop renderer (backends/sdl), on the headless
// platform's other backends for now.

#include "Commands.h"

namespace arbook {

// Whether `arbook run` should open a window: a display is there, or a screenshot is asked for (then
// the window is hidden, offscreen when there is no display).
bool wantsDesktop(const RunOptions& options);
// Runs the book in a window: until the window is closed, or for options.frames frames of 1/60 s
// when options.framesGiven or a screenshot is asked for; then writes the last frame to options.screenshot when one is named.
// Returns 0, or 1 when the book, the scene, the window or the screenshot fails (with the reason on
// stderr).
int runDesktop(const RunOptions& options);

}  // namespace arbook
