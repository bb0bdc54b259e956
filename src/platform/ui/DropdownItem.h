#pragma once
// One option of an open Dropdown list (made by the dropdown, not by scene data): a click chooses it.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

class Dropdown;

class DropdownItem : public Component, public PointerClickHandler {
public:
    Ref<Dropdown> dropdown;  // the control the list belongs to
    int index = 0;           // the option this item stands for

    // Hooks and pointer handlers: called by the runtime and by UIInput only.
    void onPointerClick(const PointerEvent& e) override;
};

}  // namespace arbook
