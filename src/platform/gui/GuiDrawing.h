#pragma once
// How the immediate-mode GUI looks: a frame's recorded calls (GuiRecorder) turned into a display list
// (platform/ui/DisplayList.h), in call order, on a screen `screenHeight` pixels high (GUI pixels are
// y down from the top; the list's are y up from the bottom):
// - Button: a light grey edge and, a pixel inside it, a dark grey face (both a little see-through),
//   then its text centred in it at the button font size (16 when the style says 0).
// - Label: its text from the top-left corner of its rectangle, wrapped to its width, at the label
//   font size (16 when the style says 0).
// - Line: a quad `width` wide along it in its own colour; smoothed, a core half a pixel narrower on
//   each side and one-pixel edges fading out to nothing. A line of no length or width draws nothing.
// Buttons and texts are tinted by the draw colour in force at the call (components clamped to 0..1);
// texts are in the skin's font (empty: the UI's font) and white before the tint.

#include <vector>

#include "platform/gui/GuiCommand.h"
#include "platform/ui/DisplayList.h"

namespace arbook {

// Text sizes when the style says 0 ("the font's default size").
inline constexpr int kGuiDefaultButtonFontSize = 16;
inline constexpr int kGuiDefaultLabelFontSize = 16;

DisplayList guiDisplayList(const std::vector<GuiCommand>& calls, float screenHeight);

}  // namespace arbook
