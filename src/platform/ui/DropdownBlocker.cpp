/*
 * Registers the blocker's dropdown reference and turns a click on it into hide() on that dropdown;
 * with an empty reference the click does nothing.
 */
#include "platform/ui/DropdownBlocker.h"

#include "platform/Registry.h"
#include "platform/ui/Dropdown.h"

namespace arbook {

ARBOOK_REGISTER(DropdownBlocker) {
    type.about("the screen-wide catch behind an open Dropdown list (made by the dropdown)");
    type.field("dropdown", &DropdownBlocker::dropdown, "the control whose list it closes");
}

void DropdownBlocker::onPointerClick(const PointerEvent&) {
    if (Dropdown* d = dropdown.get()) d->hide();
}

}  // namespace arbook
