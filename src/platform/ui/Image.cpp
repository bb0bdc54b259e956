#include "platform/ui/Image.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Image) { type.base<Graphic>().field("sprite", &Image::sprite); }

}  // namespace arbook
