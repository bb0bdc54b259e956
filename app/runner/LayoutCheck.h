#pragma once
// A check of the screen-space UI as it stands now: what a pupil could not read or use.
//
// Looks at every element the UI lays out (UiTree::drawList) and at what it draws (its display list,
// platform/ui/UiDrawing.h), and reports, one line each:
// - an active control (button, toggle, slider, input field, dropdown) or text off the screen;
// - a text that does not fit its rectangle (more lines than it has room for, or a word wider than it),
//   laid out with the fonts the desktop app draws with;
// - a text smaller than `minFontSize` layout pixels at a reference width of 1080 (scaled with the
//   book's width);
// - a text whose contrast against what is drawn behind its centre is under `minContrast` (the WCAG
//   ratio; the quads and pictures drawn before it, pictures with their mean colour, over black);
// - a button with no visible label (no text drawn in it and no picture on it), an input field without a
//   text component (what is typed would not show), a dropdown without a caption (its value would not
//   show);
// - two controls that overlap, unless one lies inside the other, or one belongs to an open dropdown
//   list, or an element that takes the pointer is drawn between them over the lower one (a panel
//   laid over it on purpose).
// Elements hidden by a scroll view's viewport, and those faded out (alpha 0), are not looked at.

#include <string>
#include <vector>

namespace arbook {

class App;

struct LayoutCheckOptions {
    float minContrast = 4.5f;
    float minFontSize = 28;  // layout pixels at a reference width of 1080
};

std::vector<std::string> checkLayout(App& app, const LayoutCheckOptions& options = {});

// The contrast ratio of two colours (linear RGB from sRGB components 0..1), 1 to 21.
float contrastRatio(float r1, float g1, float b1, float r2, float g2, float b2);

}  // namespace arbook
