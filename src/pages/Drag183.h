#pragma once
// A picture item of the model finder page. Dragged, it follows the pointer above its siblings and lets
// the pointer through to the cells below; released over a cell it stays there, counts for its kind and
// is locked until the page resets; released elsewhere it goes back home.

#include "pages/PicturePickUp.h"
#include "platform/Object.h"

namespace arbook {

class Drop183;

class Drag183 : public PicturePickUp {
public:
    static inline Ref<Drag183> instance;  // the item picked up last (never cleared)

    int n = 0;                  // the item's kind: 1 the first kind, anything else the second
    Ref<Drop183> enterCell;     // the cell under the pointer; set and cleared by the cells

    // Puts the item back at firstPos.
    void ResetPos();
    // Clears enterCell and puts the item under its first parent at anchored position zero.
    void Reset();

    // Drag handlers (see the top of this file); they run only while the component is switched on.
    void onBeginDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
};

}  // namespace arbook
