/*
 * Empties a grid cell and colours its image. BlockItem uses setColor as well, to mark the cell
 * under a dragged block as free or taken.
 */
#include "lessons/Lesson2_8/BlockCell.h"

#include "lessons/Lesson2_8/BlockItem.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Image.h"

namespace arbook {

ARBOOK_REGISTER(BlockCell) {
    type.about("one cell of the block grid");
    type.field("item", &BlockCell::item, "the block lying in this cell, or none")
        .op("Reset", &BlockCell::Reset,
            "sends a block that lies here back to its piece, empties the cell and colours it white");
}

void BlockCell::Reset() {
    if (BlockItem* block = item.get()) {
        block->Reset();
        // BlockItem::Reset moves the block but leaves this link alone, so the cell has to drop it.
        item = nullptr;
    }
    setColor(Color{1, 1, 1, 1});
}

void BlockCell::setColor(const Color& color) {
    if (Image* image = node().getComponent<Image>()) image->color = color;
}

}  // namespace arbook
