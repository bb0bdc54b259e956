#include "platform/ui/Text.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Text) {
    type.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("font", &Text::font)
        .field("alignment", &Text::alignment)
        .op("SetText", &Text::setText);
}

std::string_view Text::shown() const {
    if (text.size() <= kMaxShownBytes) return text;
    std::size_t end = kMaxShownBytes;
    // Back up over continuation bytes (10xxxxxx) so no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string_view(text).substr(0, end);
}

}  // namespace arbook
