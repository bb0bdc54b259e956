#pragma once
// A second pinch component with exactly the behaviour, fields and defaults of PinchZoom, under its
// own name for the scenes that use it.

#include "marker/PinchZoom.h"

namespace arbook {

class PinchZoom1 : public PinchZoom {};

}  // namespace arbook
