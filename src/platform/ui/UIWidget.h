#pragma once
// A control that reacts to the pointer (buttons, toggles, sliders, scroll views ...). A widget is hit
// where a Graphic on its node takes the pointer; on a node without any Graphic, the widget takes the
// pointer over the whole of its element's rectangle while it is switched on.

#include "platform/Component.h"

namespace arbook {

class UIWidget : public Component {
public:
    // Abstract: only its kinds are made.
    ~UIWidget() override = 0;
};

}  // namespace arbook
