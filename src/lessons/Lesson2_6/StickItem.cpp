/*
 * Moves a stick between its tray and the cells of a figure. onBeginDrag records the starting
 * parent, position and turn; onEndDrag hands landSwapDrag one callback each for a stick, a cell
 * and no target, and these use the recorded values for a trade or a return. Poses are passed in
 * screen terms, since the sticks may hang under different parents.
 */
#include "lessons/Lesson2_6/StickItem.h"

#include "lessons/Lesson2_6/Lesson2_6.h"
#include "lessons/Lesson2_6/StickCell.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(StickItem) {
    type.field("cell", &StickItem::cell)
        .field("enterCell", &StickItem::enterCell)
        .field("originParent", &StickItem::originParent)
        .field("lastParent", &StickItem::lastParent)
        .field("originPos", &StickItem::originPos)
        .field("originRot", &StickItem::originRot)
        .field("n", &StickItem::n)
        .global("instance", &StickItem::instance, Ref<StickItem>());
}

void StickItem::onCreate() { originParent = node().parent(); }

void StickItem::onBeginDrag(const PointerEvent&) {
    beginSwapDrag();
    // Taken before pickUp is given the tray, so that a trade can still hand the other stick the
    // parent this one started from.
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
    // Comes after the drop has landed, so the lesson's check sees the new contents of the cells.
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
    // After the trade `cell` is the one the other stick lay in; when it is none, that stick lay in
    // no cell and this one goes to the tray.
    Node* myParent = cell ? &cell->node() : originParent.get();
    placeAt(myParent, otherPos, otherRot);
    // The other stick gets the starting place and turn only if the change of parent reports
    // success.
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
    // The parent changes first, so the place and turn set afterwards are the final ones under the
    // new parent.
    r->setParentKeepingScreenPose(parent);
    r->setScreenPosition(screen);
    r->setScreenRotation(rotation);
}

}  // namespace arbook
