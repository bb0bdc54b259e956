#pragma once
// A push button: a click on it (press and release on it, no drag) fires onClick while it is
// interactable.

#include "platform/Event.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/Selectable.h"

namespace arbook {

class Button : public Selectable, public PointerClickHandler {
public:
    Event<> onClick;  // a click, or press(), while interactable

    // Fires onClick if the button is interactable, as a click does. Bound operation "Press".
    void press();

    // Hooks and pointer handlers: called by the runtime and by UIInput only.
    void onPointerClick(const PointerEvent& e) override;
};

}  // namespace arbook
