#include "platform/ui/Text.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Text) {
    type.base<Graphic>().field("text", &Text::text).field("fontSize", &Text::fontSize).op("SetText", &Text::setText);
}

}  // namespace arbook
