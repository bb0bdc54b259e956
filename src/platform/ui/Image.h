#pragma once
// A picture (or a plain coloured rectangle without one) filling its element's rectangle.

#include "platform/FieldTraits.h"
#include "platform/ui/Graphic.h"

namespace arbook {

class Image : public Graphic {
public:
    AssetPath sprite;  // the picture; empty: a rectangle of `color`
};

}  // namespace arbook
