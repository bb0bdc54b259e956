#include "lessons/Lesson2_6/StickItem.h"

#include "lessons/Lesson2_6/Lesson2_6.h"
#include "lessons/Lesson2_6/StickCell.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(StickItem) {
    type.about("one draggable stick: dropped on a cell it takes the cell's place and turn");
    type.field("cell", &StickItem::cell, "the cell this stick occupies, or none")
        .field("enterCell", &StickItem::enterCell,
               "the drop target under the pointer: a cell's node or another stick's node")
        .field("originParent", &StickItem::originParent, "the parent at creation: the tray")
        .field("lastParent", &StickItem::lastParent, "the parent when the current drag began")
        .field("originPos", &StickItem::originPos, "the stick's position in its tray, where it goes back")
        .field("originRot", &StickItem::originRot, "screen rotation, degrees, when the current drag began")
        .field("n", &StickItem::n, "the stick's number (scene data only)")
        .global("instance", &StickItem::instance, Ref<StickItem>(),
                "the stick whose drag began last (never cleared)");
}

void StickItem::onCreate() { originParent = node().parent(); }

RectTransform* StickItem::rect() const {
    RectTransform* r = node().getComponent<RectTransform>();
    missing_.check(*this, r != nullptr, "RectTransform");
    return r;
}

CanvasGroup* StickItem::group() const { return node().getComponent<CanvasGroup>(); }

void StickItem::pointerMoved(const PointerEvent& e) {
    StickItem* dragged = instance.get();
    if (!dragged) return;
    dragged->enterCell = nullptr;
    for (Node* n = e.hit; n; n = n->parent()) {
        StickItem* stick = n->getComponent<StickItem>();
        if (stick == dragged) return;  // the dragged stick (or something on it) is no target
        if (stick || n->getComponent<StickCell>()) {
            dragged->enterCell = n;
            return;
        }
    }
}

void StickItem::onPointerEnter(const PointerEvent& e) { pointerMoved(e); }

void StickItem::onPointerLeave(const PointerEvent& e) { pointerMoved(e); }

void StickItem::onBeginDrag(const PointerEvent&) {
    instance = this;
    lastParent = node().parent();
    RectTransform* r = rect();
    if (r) {
        originPos = Vec3(r->screenPosition(), 0);
        originRot = r->screenRotation();
        r->setParentKeepingScreenPose(originParent.get());
    }
    node().setAsLastSibling();
    if (CanvasGroup* g = group()) g->blocksRaycasts = false;
}

void StickItem::onDrag(const PointerEvent& e) {
    if (RectTransform* r = rect()) r->setScreenPosition(e.position);
}

void StickItem::onEndDrag(const PointerEvent&) {
    Node* target = enterCell.get();
    StickItem* other = target ? target->getComponent<StickItem>() : nullptr;
    StickCell* targetCell = target && !other ? target->getComponent<StickCell>() : nullptr;
    // A cell that holds another stick is a drop on that stick: taking the cell over would leave the
    // other stick believing it still lies there.
    if (targetCell && targetCell->item && targetCell->item.get() != this) other = targetCell->item.get();
    if (other == this) other = nullptr;

    if (other) {
        dropOnStick(*other);
    } else if (targetCell) {
        dropOnCell(*targetCell);
    } else {
        placeAt(originParent.get(), Vec2(originPos), originRot);
    }

    enterCell = nullptr;
    if (CanvasGroup* g = group()) g->blocksRaycasts = true;
    if (Lesson2_6* lesson = Lesson2_6::instance.get()) lesson->CheckComplete();
}

void StickItem::dropOnStick(StickItem& other) {
    StickCell* mine = cell.get();
    StickCell* theirs = other.cell.get();
    if (mine && theirs) {
        cell = theirs;
        theirs->item = this;
        other.cell = mine;
        mine->item = &other;
    } else if (mine) {
        other.cell = mine;
        mine->item = &other;
        cell = nullptr;
    } else if (theirs) {
        cell = theirs;
        theirs->item = this;
        other.cell = nullptr;
    }
    RectTransform* otherRect = other.node().getComponent<RectTransform>();
    if (!otherRect) {
        log().error("StickItem on " + other.node().path() + ": no RectTransform to move");
        return;
    }
    const Vec2 otherPos = otherRect->screenPosition();
    const float otherRot = otherRect->screenRotation();
    Node* myParent = cell ? &cell->node() : originParent.get();
    placeAt(myParent, otherPos, otherRot);
    if (otherRect->setParentKeepingScreenPose(lastParent.get())) {
        otherRect->setScreenPosition(Vec2(originPos));
        otherRect->setScreenRotation(originRot);
    }
}

void StickItem::dropOnCell(StickCell& target) {
    const ScreenFrame place = RectTransform::frameOf(target.node());
    placeAt(&target.node(), place.origin, place.rotation);
    if (StickCell* old = cell.get(); old && old != &target) old->item = nullptr;
    cell = &target;
    target.item = this;
}

void StickItem::placeAt(Node* parent, Vec2 screen, float rotation) {
    RectTransform* r = rect();
    if (!r) return;
    r->setParentKeepingScreenPose(parent);
    r->setScreenPosition(screen);
    r->setScreenRotation(rotation);
}

}  // namespace arbook
