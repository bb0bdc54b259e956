#pragma once
// A picture item of the scoring page. Dragged, it follows the pointer above its siblings and lets the
// pointer through to what lies below; released, it goes back home and, if it passed over the drop
// target on the way, scores its points and hides.

#include "marker/MissingOnce.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

class CanvasGroup;
class DropDetect;
class RectTransform;

class DragDrop_140 : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    static inline Ref<DragDrop_140> instance;  // the item picked up last (never cleared)

    int score = 0;             // the item's points
    Ref<DropDetect> enterCell; // the target the pointer was over during a drag; never cleared
    Vec3 firstPos{0, 0, 0};    // anchored position at creation: where every drop puts the item back

    // The parent at creation.
    Node* originParentNode() const { return originParent.get(); }

    // Records the parent and the anchored position.
    void onCreate() override;
    // Puts the item back at firstPos.
    void Reset();

    // Drag handlers (see the top of this file).
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;

private:
    RectTransform* rect();
    // The item's group, made on first need: it is what lets the pointer fall through the item.
    CanvasGroup& group();
    Ref<Node> originParent;
    MissingOnce missing_;
};

}  // namespace arbook
