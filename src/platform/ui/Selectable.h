#pragma once
// A widget that the user operates (button, toggle, slider, input field, dropdown). It reacts only
// while interactable: its own flag set, switched on, its node active, and every CanvasGroup above
// it interactable. A control that does not react still takes the pointer, so a press on it does not
// reach what lies below.

#include "platform/ui/UIWidget.h"

namespace arbook {

class Selectable : public UIWidget {
public:
    bool interactable = true;  // the control's own flag (see isInteractable)

    ~Selectable() override = 0;

    // Whether the control reacts now (see the top of this file).
    bool isInteractable() const;
    // Bound operation.
    void setInteractable(bool on) { interactable = on; }
};

}  // namespace arbook
