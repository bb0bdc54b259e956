/*
 * Registers the picture field on top of the ones that Graphic registers, named as base here.
 */
#include "platform/ui/Image.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Image) {
    type.about("a picture, or a plain coloured rectangle without one, filling its element's rectangle");
    type.base<Graphic>().field("sprite", &Image::sprite, "the picture; empty: a rectangle of `color`");
}

}  // namespace arbook
