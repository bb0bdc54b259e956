#pragma once
// The screen-wide catch behind an open Dropdown list (made by the dropdown): a click on it closes the
// list without choosing, and nothing below it takes the pointer meanwhile.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

class Dropdown;

class DropdownBlocker : public Component, public PointerClickHandler {
public:
    Ref<Dropdown> dropdown;  // the control whose list it closes

    // Hooks and pointer handlers: called by the runtime and by UIInput only.
    void onPointerClick(const PointerEvent& e) override;
};

}  // namespace arbook
