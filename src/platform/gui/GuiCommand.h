#pragma once
// One immediate-mode GUI call as a backend keeps it for the frame: the recording backend for tests,
// the GL backend to draw after the GUI phase.

#include <string>

#include "platform/Math.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiRect.h"

namespace arbook {

struct GuiCommand {
    enum class Kind { Button, Label, Line };
    Kind kind = Kind::Button;
    GuiRect rect;        // Button, Label
    std::string text;    // Button, Label
    GuiStyle style;      // the style in force at the call
    bool clicked = false;  // Button: it reported a click
    Vec2 from{0, 0}, to{0, 0};  // Line
    Color lineColor;     // Line: the colour it was given
    float lineWidth = 0; // Line
    bool antiAlias = false;  // Line
};

}  // namespace arbook
