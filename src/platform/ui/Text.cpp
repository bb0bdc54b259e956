#include "platform/ui/Text.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Text) {
    type.about("a line or block of UTF-8 text drawn in its element's rectangle, wrapped to its width");
    type.base<Graphic>()
        .field("text", &Text::text, "UTF-8, drawn as it is")
        .field("fontSize", &Text::fontSize, "in pixels")
        .field("font", &Text::font,
               "empty: the UI's font (setting \"ui.font\", else the built-in Thai and Latin fonts)")
        .field("alignment", &Text::alignment, "placement inside the rectangle")
        .op("SetText", &Text::setText, {"t"}, "replaces the text");
}

std::string_view Text::shown() const {
    if (text.size() <= kMaxShownBytes) return text;
    std::size_t end = kMaxShownBytes;
    // Back up over continuation bytes (10xxxxxx) so no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string_view(text).substr(0, end);
}

}  // namespace arbook
