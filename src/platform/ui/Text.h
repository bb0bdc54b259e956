#pragma once
// A line or block of text drawn in its element's rectangle (UTF-8), wrapped to the rectangle's width.

#include <string>

#include "platform/FieldTraits.h"
#include "platform/ui/Graphic.h"

namespace arbook {

// Where the block of text sits in its rectangle: first the side up or down, then across.
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    std::string text;   // UTF-8, drawn as it is
    int fontSize = 14;  // in pixels
    AssetPath font;     // empty: the UI's font (setting "ui.font", else the built-in Thai and Latin fonts)
    TextAlignment alignment = TextAlignment::MiddleCenter;  // placement inside the rectangle

    // Bound operation: replaces the text.
    void setText(std::string t) { text = std::move(t); }
};

}  // namespace arbook

ARBOOK_ENUM(arbook::TextAlignment, {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
