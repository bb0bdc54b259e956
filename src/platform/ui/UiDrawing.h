#pragma once
// How the screen-space UI looks: the UI tree of an app turned into the frame's display list
// (DisplayList.h), in UiTree's drawing order (parents before children, later siblings on top), each
// element's opacity multiplied by the CanvasGroups above it. For each element, in this order:
// - Image: its sprite tinted by its colour (a Picture), or without a sprite a Quad of its colour;
//   turned with its frame.
// - Slider: without an Image of its own a grey track across the middle, then a blue fill from its
//   left end to the value and a handle (a bordered light bar) at the value; half as opaque while it
//   is not interactable.
// - Dropdown: a small triangle pointing down at its right end, in its caption's colour (its caption
//   and open list are Texts and Images of their own).
// - Text: a text run in its colour, size, font and alignment, wrapped to its rectangle; with a caret
//   in its colour when it is the text of the input field that has the focus.
// - InputField with the focus and no text of its own: a dark caret at its left edge.
// Toggles' check marks and input fields' placeholders are nodes that the widgets show and hide, drawn
// as any other element. Everything below a switched-on ScrollRect or PagedScrollView (not the view
// itself) is clipped to the view's rectangle, inside any clip of views above it.

#include "platform/ui/DisplayList.h"

namespace arbook {

class App;

// The UI of `app` as it would be drawn now. Needs no renderer: tests and headless runs call it too.
DisplayList uiDisplayList(App& app);

}  // namespace arbook
