#include "platform/ui/DropdownBlocker.h"

#include "platform/Registry.h"
#include "platform/ui/Dropdown.h"

namespace arbook {

ARBOOK_REGISTER(DropdownBlocker) { type.field("dropdown", &DropdownBlocker::dropdown); }

void DropdownBlocker::onPointerClick(const PointerEvent&) {
    if (Dropdown* d = dropdown.get()) d->hide();
}

}  // namespace arbook
