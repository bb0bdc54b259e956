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

BlockCell* cellOf(RectTrigger2D& other) {
    if (other.node().tag() != kCellTag) return nullptr;
    return other.node().getComponent<BlockCell>();
}
}  // namespace

ARBOOK_REGISTER(BlockItem) {
    type.field("canPlace", &BlockItem::canPlace)
        .field("tmpCell", &BlockItem::tmpCell)
        .field("firstPos", &BlockItem::firstPos)
        .field("i", &BlockItem::i)
        .field("j", &BlockItem::j)
        .field("isStick", &BlockItem::isStick)
        .op("SetFirstStep", &BlockItem::SetFirstStep)
        .op("Reset", &BlockItem::Reset)
        .op("PlaceBlock", &BlockItem::PlaceBlock);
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
    cell->item = this;
    if (RectTransform* r = rect()) {
        r->setParentKeepingScreenPose(&cell->node());
        r->setScreenPosition(RectTransform::frameOf(cell->node()).origin);
    }
    if (isStick) {
        const Lesson2_8* lesson = Lesson2_8::instance.get();
        const bool portrait = lesson && lesson->isPotrait;
        i = portrait ? 1 : 4;
        j = portrait ? 4 : 1;
    }
}

void BlockItem::onOverlapStay(RectTrigger2D& other) {
    BlockCell* cell = cellOf(other);
    if (!cell) return;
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
    cell->setColor(Color{1, 1, 1, 1});
    canPlace = false;
    tmpCell = nullptr;
}

}  // namespace arbook
