/*
 * Drags number tiles over a board and has the board checked after each drop. Two positions serve
 * different ends: firstPos is local and marks the home that Reset returns to, while originPos is a
 * screen position that lasts for one drag and serves a trade or a return. SetFirstStep has to run
 * before Reset for the home to be known.
 */
#include "lessons/Lesson2_7_Sudoku/SudokuItem.h"

#include "lessons/Lesson2_7_Sudoku/SudokuCell.h"
#include "lessons/Lesson2_7_Sudoku/SudokuSystem.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(SudokuItem) {
    type.field("n", &SudokuItem::n)
        .field("cell", &SudokuItem::cell)
        .field("enterCell", &SudokuItem::enterCell)
        .field("firstPos", &SudokuItem::firstPos)
        .field("originPos", &SudokuItem::originPos)
        .op("SetFirstStep", &SudokuItem::SetFirstStep)
        .op("Reset", &SudokuItem::Reset)
        .global("instance", &SudokuItem::instance, Ref<SudokuItem>());
}

Image* SudokuItem::image() const { return node().getComponent<Image>(); }

void SudokuItem::SetFirstStep() {
    if (RectTransform* r = rect()) firstPos = Vec3(r->anchoredPosition, 0);
    firstParent_ = node().parent();
}

void SudokuItem::Reset() {
    // Drags never re-parent a tile; this only undoes a move by other code, to a parent that still exists.
    if (firstParent_ && node().parent() != firstParent_.get()) node().setParent(firstParent_.get(), false);
    // Set after any change of parent, because an anchored position counts relative to the parent.
    if (RectTransform* r = rect()) r->anchoredPosition = Vec2(firstPos);
    // Only the tile's side of the link is cut here; SudokuSystem::Prepare empties the cells
    // itself.
    cell = nullptr;
}

void SudokuItem::onBeginDrag(const PointerEvent&) {
    beginSwapDrag();
    if (RectTransform* r = rect()) originPos = Vec3(r->screenPosition(), 0);
    pickUp();
}

void SudokuItem::onEndDrag(const PointerEvent&) {
    landSwapDrag(
        [this](SudokuItem& other) { dropOnTile(other); }, [this](SudokuCell& target) { dropOnCell(target); },
        [this] {
            if (RectTransform* r = rect()) r->setScreenPosition(Vec2(originPos));
        });
    putDown();
    // The landing has already updated the cells, so the sums include this drop.
    if (SudokuSystem* board = SudokuSystem::instance.get()) board->CheckAnswer();
}

// The cells are traded already; the two tiles trade places on the screen.
void SudokuItem::dropOnTile(SudokuItem& other) {
    RectTransform* r = rect();
    RectTransform* otherRect = other.rect();
    if (!r || !otherRect) return;
    // This tile must move first, while the other still stands at its old place. A tile dragged
    // from (100, 50) onto one at (300, 50) goes to (300, 50), and the other then goes to
    // originPos, (100, 50).
    r->setScreenPosition(otherRect->screenPosition());
    otherRect->setScreenPosition(Vec2(originPos));
}

void SudokuItem::dropOnCell(SudokuCell& target) {
    if (RectTransform* r = rect()) r->setScreenPosition(RectTransform::frameOf(target.node()).origin);
}

}  // namespace arbook
