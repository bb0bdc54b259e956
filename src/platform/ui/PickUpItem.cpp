/*
 * Drags an element with the pointer, switching its CanvasGroup's raycast blocking off at pick-up
 * and on again at put-down. Without a RectTransform the moves are skipped and the lack is
 * reported.
 */
#include "platform/ui/PickUpItem.h"

#include "platform/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

RectTransform* PickUpItem::rect() const {
    RectTransform* r = node().getComponent<RectTransform>();
    missing_.check(*this, r != nullptr, "RectTransform");
    return r;
}

CanvasGroup* PickUpItem::group() {
    if (CanvasGroup* g = node().getComponent<CanvasGroup>()) return g;
    return groupPolicy_ == Group::MadeOnNeed ? &node().addComponent<CanvasGroup>() : nullptr;
}

void PickUpItem::pickUp() {
    node().setAsLastSibling();
    if (CanvasGroup* g = group()) g->blocksRaycasts = false;
}

void PickUpItem::pickUp(Node* home) {
    // Reparenting comes first, because pickUp() then makes the item the last sibling under its new
    // parent.
    if (RectTransform* r = rect()) r->setParentKeepingScreenPose(home);
    pickUp();
}

void PickUpItem::putDown() {
    if (CanvasGroup* g = group()) g->blocksRaycasts = true;
}

void PickUpItem::onDrag(const PointerEvent& e) {
    if (RectTransform* r = rect()) r->setScreenPosition(e.position);
}

}  // namespace arbook
