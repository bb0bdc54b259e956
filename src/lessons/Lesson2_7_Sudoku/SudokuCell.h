#pragma once
// One cell of a number board. While a tile is dragged, the cell tells that tile when the pointer comes
// over it or leaves it.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

class SudokuItem;

class SudokuCell : public Component, public PointerEnterHandler, public PointerLeaveHandler {
public:
    Ref<SudokuItem> item;  // the tile in this cell, or none

    // Tells the tile being dragged (SudokuItem.instance) which drop target lies under the pointer.
    void onPointerEnter(const PointerEvent& e) override;
    void onPointerLeave(const PointerEvent& e) override;
};

}  // namespace arbook
