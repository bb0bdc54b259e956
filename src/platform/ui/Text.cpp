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

}  // namespace arbook
