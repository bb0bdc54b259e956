#include "lessons/Lesson2_8/BlockCell.h"

#include "lessons/Lesson2_8/BlockItem.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Image.h"

namespace arbook {

ARBOOK_REGISTER(BlockCell) { type.field("item", &BlockCell::item).op("Reset", &BlockCell::Reset); }

void BlockCell::Reset() {
    if (BlockItem* block = item.get()) {
        block->Reset();
        item = nullptr;
    }
    setColor(Color{1, 1, 1, 1});
}

void BlockCell::setColor(const Color& color) {
    if (Image* image = node().getComponent<Image>()) image->color = color;
}

}  // namespace arbook
