/*
 * Clicks and the bound "Press" operation both go through press(), so the interactable check there
 * covers either way and onClick stays silent while it fails.
 */
#include "platform/ui/Button.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Button) {
    type.about("a push button: a press and release on it fires onClick while it is interactable");
    type.base<Selectable>()
        .field("onClick", &Button::onClick, "a click, or press(), while interactable")
        .op("Press", &Button::press, "fires onClick if the button is interactable, as a click does");
}

void Button::press() {
    if (isInteractable()) onClick();
}

void Button::onPointerClick(const PointerEvent&) { press(); }

}  // namespace arbook
