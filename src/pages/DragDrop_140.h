#pragma once
// A picture item of the scoring page. Dragged, it follows the pointer above its siblings and lets the
// pointer through to what lies below; released, it goes back home and, if it passed over the drop
// target on the way, scores its points and hides.

#include "pages/PicturePickUp.h"
#include "platform/Object.h"

namespace arbook {

class DropDetect;

class DragDrop_140 : public PicturePickUp {
public:
    static inline Ref<DragDrop_140> instance;  // the item picked up last (never cleared)

    int score = 0;             // the item's points
    Ref<DropDetect> enterCell; // the target the pointer was over during a drag; never cleared

    // Puts the item back at firstPos.
    void Reset();

    // Drag handlers (see the top of this file).
    void onBeginDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
};

}  // namespace arbook
