/*
 * Tracks the grid cell under a block and moves the block there when its piece is dropped. The
 * overlap callbacks change canPlace and tmpCell together: both are set over a free cell and both
 * cleared over a taken one or on leaving. BlockGroup reads them to judge the drop and then calls
 * PlaceBlock. Reset relies on the parent and position that SetFirstStep recorded.
 */
#include "lessons/Lesson2_8/BlockItem.h"

#include "lessons/Lesson2_8/BlockCell.h"
#include "lessons/Lesson2_8/Lesson2_8.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTrigger2D.h"

namespace arbook {

namespace {
constexpr const char* kCellTag = "BlockCell";

// Gives nullptr for areas without the tag, so the overlap handlers ignore whatever is not a grid
// cell.
BlockCell* cellOf(RectTrigger2D& other) {
    if (other.node().tag() != kCellTag) return nullptr;
    return other.node().getComponent<BlockCell>();
}
}  // namespace

ARBOOK_REGISTER(BlockItem) {
    type.about("one unit block of a piece");
    type.field("canPlace", &BlockItem::canPlace, "the block is over a free cell")
        .field("tmpCell", &BlockItem::tmpCell, "that free cell")
        .field("firstPos", &BlockItem::firstPos,
               "the block's position in its piece, where Reset puts it back")
        .field("i", &BlockItem::i, "shape number compared down the columns of the grid")
        .field("j", &BlockItem::j, "shape number compared along the rows of the grid")
        .field("isStick", &BlockItem::isStick,
               "a block of a long piece: its shape numbers follow the tray's turn")
        .op("SetFirstStep", &BlockItem::SetFirstStep,
            "records the block's parent (its piece) and local position")
        .op("Reset", &BlockItem::Reset, "back under the recorded parent at firstPos, with no turn of its own")
        .op("PlaceBlock", &BlockItem::PlaceBlock,
            "moves the block into tmpCell (the cell's item becomes this block); a long piece's block takes "
            "its shape numbers from the tray's orientation");
}

RectTransform* BlockItem::rect() const {
    RectTransform* r = node().getComponent<RectTransform>();
    missing_.check(*this, r != nullptr, "RectTransform");
    return r;
}

void BlockItem::SetFirstStep() {
    firstParent_ = node().parent();
    if (RectTransform* r = rect()) firstPos = Vec3(r->anchoredPosition, 0);
}

// Undoes the move only: the shape numbers, canPlace and tmpCell keep their values, and the cell's
// link to the block is left to BlockCell::Reset. The parent is restored first because firstPos is
// local to it.
void BlockItem::Reset() {
    if (firstParent_ && node().parent() != firstParent_.get()) node().setParent(firstParent_.get(), false);
    if (RectTransform* r = rect()) {
        r->anchoredPosition = Vec2(firstPos);
        r->rotation = 0;
    }
}

void BlockItem::PlaceBlock() {
    BlockCell* cell = tmpCell.get();
    if (!cell) {
        log().error("BlockItem on " + node().path() + ": no free cell to place the block in");
        return;
    }
    // From here on the cell counts as taken: an onOverlapStay on it, even one for this block,
    // colours it red and clears tmpCell.
    cell->item = this;
    if (RectTransform* r = rect()) {
        r->setParentKeepingScreenPose(&cell->node());
        // Only the position snaps to the cell; the block keeps the screen turn it had in its
        // piece.
        r->setScreenPosition(RectTransform::frameOf(cell->node()).origin);
    }
    if (isStick) {
        const Lesson2_8* lesson = Lesson2_8::instance.get();
        const bool portrait = lesson && lesson->isPotrait;
        // The numbers are fixed at the moment of placing. A block placed while isPotrait is true
        // gets i = 1, j = 4, and one placed while it is false, or without a lesson, gets i = 4, j
        // = 1; BlockGridJudge finds such a pair wrong as neighbours in either direction.
        i = portrait ? 1 : 4;
        j = portrait ? 4 : 1;
    }
}

void BlockItem::onOverlapStay(RectTrigger2D& other) {
    BlockCell* cell = cellOf(other);
    if (!cell) return;
    // When the block overlaps several cells, the callback that runs last decides which one tmpCell
    // names.
    if (!cell->item) {
        cell->setColor(Color{0, 1, 0, 1});
        canPlace = true;
        tmpCell = cell;
    } else {
        cell->setColor(Color{1, 0, 0, 1});
        canPlace = false;
        tmpCell = nullptr;
    }
}

void BlockItem::onOverlapExit(RectTrigger2D& other) {
    BlockCell* cell = cellOf(other);
    if (!cell) return;
    // The cell turns white whether or not it holds a block, since green and red only mark a block
    // hovering over it.
    cell->setColor(Color{1, 1, 1, 1});
    // Leaving any cell clears the state, even if the block still overlaps another; the next
    // onOverlapStay for that other cell sets it again.
    canPlace = false;
    tmpCell = nullptr;
}

}  // namespace arbook
