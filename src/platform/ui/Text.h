#pragma once
// A line or block of text drawn in its element's rectangle (UTF-8).

#include <string>

#include "platform/ui/Graphic.h"

namespace arbook {

class Text : public Graphic {
public:
    std::string text;   // UTF-8, drawn as it is
    int fontSize = 14;  // in pixels

    // Bound operation: replaces the text.
    void setText(std::string t) { text = std::move(t); }
};

}  // namespace arbook
