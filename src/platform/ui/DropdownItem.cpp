#include "platform/ui/DropdownItem.h"

#include "platform/Registry.h"
#include "platform/ui/Dropdown.h"

namespace arbook {

ARBOOK_REGISTER(DropdownItem) { type.field("dropdown", &DropdownItem::dropdown).field("index", &DropdownItem::index); }

void DropdownItem::onPointerClick(const PointerEvent&) {
    if (Dropdown* d = dropdown.get()) d->choose(index);
}

}  // namespace arbook
