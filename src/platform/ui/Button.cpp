#include "platform/ui/Button.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Button) {
    type.base<Selectable>().field("onClick", &Button::onClick).op("Press", &Button::press);
}

void Button::press() {
    if (isInteractable()) onClick();
}

void Button::onPointerClick(const PointerEvent&) { press(); }

}  // namespace arbook
