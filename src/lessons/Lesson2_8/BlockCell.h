#pragma once
// One cell of the block grid. Its node carries an image whose colour shows the cell's state, a 2D
// trigger area and the tag "BlockCell", by which the blocks know it.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace arbook {

class BlockItem;
class Image;

class BlockCell : public Component {
public:
    Ref<BlockItem> item;  // the block lying in this cell, or none

    // Sends a block that lies here back to its piece, empties the cell and colours it white.
    void Reset();
    // Colours the cell's image (when it has one).
    void setColor(const Color& color);
};

}  // namespace arbook
