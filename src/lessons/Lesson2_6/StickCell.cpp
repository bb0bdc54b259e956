/*
 * Passes every pointer crossing of a cell on to the static StickItem::pointerMoved, so the cell
 * itself holds no drag state, only the link to its stick.
 */
#include "lessons/Lesson2_6/StickCell.h"

#include "lessons/Lesson2_6/StickItem.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(StickCell) {
    type.about("one stick-shaped cell of a figure");
    type.field("item", &StickCell::item, "the stick lying in this cell, or none");
}

void StickCell::onPointerEnter(const PointerEvent& e) { StickItem::pointerMoved(e); }

void StickCell::onPointerLeave(const PointerEvent& e) { StickItem::pointerMoved(e); }

}  // namespace arbook
