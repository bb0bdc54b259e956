/*
 * Registers the item's two fields and forwards a click to choose() on its dropdown with the item's
 * own index; with an empty reference the click does nothing.
 */
#include "platform/ui/DropdownItem.h"

#include "platform/Registry.h"
#include "platform/ui/Dropdown.h"

namespace arbook {

ARBOOK_REGISTER(DropdownItem) {
    type.about(
        "one option of an open Dropdown list (made by the dropdown, not by scene data): a click chooses it");
    type.field("dropdown", &DropdownItem::dropdown, "the control the list belongs to")
        .field("index", &DropdownItem::index, "the option this item stands for");
}

void DropdownItem::onPointerClick(const PointerEvent&) {
    if (Dropdown* d = dropdown.get()) d->choose(index);
}

}  // namespace arbook
