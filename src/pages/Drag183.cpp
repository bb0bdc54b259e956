#include "pages/Drag183.h"

#include "pages/Drop183.h"
#include "pages/Page183.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(Drag183) {
    type.about("a picture item of the model finder page, dragged onto the drop cells");
    type.field("n", &Drag183::n, "the item's kind: 1 the first kind, anything else the second")
        .field("enterCell", &Drag183::enterCell, "the cell under the pointer; set and cleared by the cells")
        .field("firstPos", &Drag183::firstPos, "where the item started, where ResetPos puts it back")
        .state(
            "originParent", [](const Drag183& d) { return Ref<Node>(d.originParentNode()); },
            "the node the item started under")
        .op("ResetPos", &Drag183::ResetPos, "puts the item back at firstPos")
        .op("Reset", &Drag183::Reset,
            "clears enterCell and puts the item under its first parent at anchored position zero")
        .global("instance", &Drag183::instance, Ref<Drag183>(), "the item picked up last (never cleared)");
}

void Drag183::ResetPos() { backToFirstPos(); }

void Drag183::Reset() {
    enterCell = nullptr;
    RectTransform* r = rect();
    if (!r) return;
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
    setEnabled(false);
}

}  // namespace arbook
