#pragma once
// A drop cell of the model finder page: tells the item being dragged when the pointer enters or leaves
// the cell. Keeps no state of its own.

#include "platform/Component.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

class Drop183 : public Component, public PointerEnterHandler, public PointerLeaveHandler {
public:
    // Sets the last picked-up item's enterCell to this cell.
    void onPointerEnter(const PointerEvent& e) override;
    // Clears the last picked-up item's enterCell.
    void onPointerLeave(const PointerEvent& e) override;
};

}  // namespace arbook
