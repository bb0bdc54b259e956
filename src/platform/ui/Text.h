#pragma once
// A line or block of text drawn in its element's rectangle (UTF-8), wrapped to the rectangle's width.

#include <cstddef>
#include <string>
#include <string_view>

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

    // The most of `text` that is drawn: a text can come from outside (a web reply), and laying out
    // and drawing megabytes every frame would stall the app. 16 kB is many screens of text.
    static constexpr std::size_t kMaxShownBytes = 16384;

    // Bound operation: replaces the text.
    void setText(std::string t) { text = std::move(t); }
    // What is drawn: `text`, cut to at most kMaxShownBytes at the start of a UTF-8 character.
    std::string_view shown() const;
};

}  // namespace arbook

ARBOOK_ENUM(arbook::TextAlignment, {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
