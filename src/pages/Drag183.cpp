/*
 * Decides where a dragged item ends up. A drag that ends with enterCell set moves the item under
 * that cell and adds n to the page's score; otherwise the item goes back. The shared instance
 * names the item whose drag began last.
 */
#include "pages/Drag183.h"

#include "pages/Drop183.h"
#include "pages/Page183.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(Drag183) {
    type.field("n", &Drag183::n)
        .field("enterCell", &Drag183::enterCell)
        .field("firstPos", &Drag183::firstPos)
        .state("originParent", [](const Drag183& d) { return Ref<Node>(d.originParentNode()); })
        .op("ResetPos", &Drag183::ResetPos)
        .op("Reset", &Drag183::Reset)
        .global("instance", &Drag183::instance, Ref<Drag183>());
}

void Drag183::ResetPos() { backToFirstPos(); }

void Drag183::Reset() {
    enterCell = nullptr;
    RectTransform* r = rect();
    if (!r) return;
    // Parent first, position second: keeping the screen pose changes the anchored position, so
    // zeroing it earlier would be undone.
    r->setParentKeepingScreenPose(originParent.get());
    r->anchoredPosition = Vec2(0, 0);
}

void Drag183::onBeginDrag(const PointerEvent&) {
    instance = this;
    pickUpHome();
}

void Drag183::onEndDrag(const PointerEvent&) {
    putDown();
    Drop183* cell = enterCell.get();
    if (!cell) {
        ResetPos();
        return;
    }
    if (RectTransform* r = rect()) r->setParentKeepingScreenPose(&cell->node());
    if (Page183* page = Page183::instance.get()) page->AddScore(n);
    else missing_.check(*this, false, "Page183.instance");
    // Reached only after a drop on a cell; an item sent back stays enabled for another try.
    setEnabled(false);
}

}  // namespace arbook
