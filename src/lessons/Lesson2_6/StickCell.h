#pragma once
// One stick-shaped cell of a figure. Its node gives the place and the turn a stick takes in it; while a
// stick is dragged, the cell tells that stick when the pointer comes over it or leaves it.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

class StickItem;

class StickCell : public Component, public PointerEnterHandler, public PointerLeaveHandler {
public:
    Ref<StickItem> item;  // the stick lying in this cell, or none

    // Tells the stick being dragged (StickItem.instance) which drop target lies under the pointer.
    void onPointerEnter(const PointerEvent& e) override;
    void onPointerLeave(const PointerEvent& e) override;
};

}  // namespace arbook
