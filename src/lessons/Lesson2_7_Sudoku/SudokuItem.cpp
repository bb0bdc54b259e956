#include "lessons/Lesson2_7_Sudoku/SudokuItem.h"

#include "lessons/Lesson2_7_Sudoku/SudokuCell.h"
#include "lessons/Lesson2_7_Sudoku/SudokuSystem.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(SudokuItem) {
    type.about("one draggable number tile");
    type.field("n", &SudokuItem::n, "the tile's number")
        .field("cell", &SudokuItem::cell, "the cell this tile occupies, or none")
        .field("enterCell", &SudokuItem::enterCell,
               "the drop target under the pointer: a cell's node or another tile's node")
        .field("firstPos", &SudokuItem::firstPos, "the tile's home position")
        .field("originPos", &SudokuItem::originPos, "the tile's position when the current drag began")
        .op("SetFirstStep", &SudokuItem::SetFirstStep,
            "records the tile's local position as its home, and its parent")
        .op("Reset", &SudokuItem::Reset,
            "puts the tile back home (under the recorded parent) and clears `cell`; the cell that held the "
            "tile is left to the caller")
        .global("instance", &SudokuItem::instance, Ref<SudokuItem>(),
                "the tile whose drag began last (never cleared)");
}

RectTransform* SudokuItem::rect() const {
    RectTransform* r = node().getComponent<RectTransform>();
    missing_.check(*this, r != nullptr, "RectTransform");
    return r;
}

Image* SudokuItem::image() const { return node().getComponent<Image>(); }

void SudokuItem::SetFirstStep() {
    if (RectTransform* r = rect()) firstPos = Vec3(r->anchoredPosition, 0);
    firstParent_ = node().parent();
}

void SudokuItem::Reset() {
    // Drags never re-parent a tile; this only undoes a move by other code, to a parent that still exists.
    if (firstParent_ && node().parent() != firstParent_.get()) node().setParent(firstParent_.get(), false);
    if (RectTransform* r = rect()) r->anchoredPosition = Vec2(firstPos);
    cell = nullptr;
}

void SudokuItem::pointerMoved(const PointerEvent& e) {
    SudokuItem* dragged = instance.get();
    if (!dragged) return;
    dragged->enterCell = nullptr;
    for (Node* n = e.hit; n; n = n->parent()) {
        SudokuItem* tile = n->getComponent<SudokuItem>();
        if (tile == dragged) return;  // the dragged tile is no target
        if (tile || n->getComponent<SudokuCell>()) {
            dragged->enterCell = n;
            return;
        }
    }
}

void SudokuItem::onPointerEnter(const PointerEvent& e) { pointerMoved(e); }

void SudokuItem::onPointerLeave(const PointerEvent& e) { pointerMoved(e); }

void SudokuItem::onBeginDrag(const PointerEvent&) {
    instance = this;
    if (RectTransform* r = rect()) originPos = Vec3(r->screenPosition(), 0);
    node().setAsLastSibling();
    if (CanvasGroup* g = node().getComponent<CanvasGroup>()) g->blocksRaycasts = false;
}

void SudokuItem::onDrag(const PointerEvent& e) {
    if (RectTransform* r = rect()) r->setScreenPosition(e.position);
}

void SudokuItem::onEndDrag(const PointerEvent&) {
    Node* target = enterCell.get();
    SudokuItem* other = target ? target->getComponent<SudokuItem>() : nullptr;
    SudokuCell* targetCell = target && !other ? target->getComponent<SudokuCell>() : nullptr;
    // A cell that holds another tile is a drop on that tile: taking the cell over would leave the
    // other tile believing it still lies there.
    if (targetCell && targetCell->item && targetCell->item.get() != this) other = targetCell->item.get();
    if (other == this) other = nullptr;

    if (other) {
        dropOnTile(*other);
    } else if (targetCell) {
        dropOnCell(*targetCell);
    } else if (RectTransform* r = rect()) {
        r->setScreenPosition(Vec2(originPos));
    }

    enterCell = nullptr;
    if (CanvasGroup* g = node().getComponent<CanvasGroup>()) g->blocksRaycasts = true;
    if (SudokuSystem* board = SudokuSystem::instance.get()) board->CheckAnswer();
}

void SudokuItem::dropOnTile(SudokuItem& other) {
    SudokuCell* mine = cell.get();
    SudokuCell* theirs = other.cell.get();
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
    RectTransform* r = rect();
    RectTransform* otherRect = other.rect();
    if (!r || !otherRect) return;
    r->setScreenPosition(otherRect->screenPosition());
    otherRect->setScreenPosition(Vec2(originPos));
}

void SudokuItem::dropOnCell(SudokuCell& target) {
    if (RectTransform* r = rect()) r->setScreenPosition(RectTransform::frameOf(target.node()).origin);
    if (SudokuCell* old = cell.get(); old && old != &target) old->item = nullptr;
    cell = &target;
    target.item = this;
}

}  // namespace arbook
