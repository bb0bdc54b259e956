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

}  // namespace arbook
