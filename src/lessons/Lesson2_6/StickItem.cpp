#include "lessons/Lesson2_6/StickItem.h"

#include "lessons/Lesson2_6/Lesson2_6.h"
#include "lessons/Lesson2_6/StickCell.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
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

void StickItem::onBeginDrag(const PointerEvent&) {
    beginSwapDrag();
    lastParent = node().parent();
    if (RectTransform* r = rect()) {
        originPos = Vec3(r->screenPosition(), 0);
        originRot = r->screenRotation();
    }
    pickUp(originParent.get());
}

void StickItem::onEndDrag(const PointerEvent&) {
    landSwapDrag(
        [this](StickItem& other) { dropOnStick(other); }, [this](StickCell& target) { dropOnCell(target); },
        [this] { placeAt(originParent.get(), Vec2(originPos), originRot); });
    putDown();
    if (Lesson2_6* lesson = Lesson2_6::instance.get()) lesson->CheckComplete();
}

// The cells are traded already; the two sticks trade places and turns.
void StickItem::dropOnStick(StickItem& other) {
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
}

void StickItem::placeAt(Node* parent, Vec2 screen, float rotation) {
    RectTransform* r = rect();
    if (!r) return;
    r->setParentKeepingScreenPose(parent);
    r->setScreenPosition(screen);
    r->setScreenRotation(rotation);
}

}  // namespace arbook
