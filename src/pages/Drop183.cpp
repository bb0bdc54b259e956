/*
 * Reports the pointer to the item in Drag183::instance by writing its enterCell; while that
 * reference is empty, both handlers do nothing.
 */
#include "pages/Drop183.h"

#include "pages/Drag183.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Drop183) {
    type.about(
        "a drop cell of the model finder page: tells the dragged item when the pointer enters or leaves it");
}

void Drop183::onPointerEnter(const PointerEvent&) {
    if (Drag183* item = Drag183::instance.get()) item->enterCell = this;
}

void Drop183::onPointerLeave(const PointerEvent&) {
    if (Drag183* item = Drag183::instance.get()) item->enterCell = nullptr;
}

}  // namespace arbook
