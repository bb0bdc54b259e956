#pragma once
// One unit block of a piece. Its 2D trigger area tests the grid cell under it while the piece is
// dragged: a free cell lights green and becomes the block's tmpCell, a taken one lights red. Placed,
// the block moves into its cell; Reset brings it back into its piece.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"
#include "platform/ui/Overlap2DHandler.h"

namespace arbook {

class BlockCell;
class RectTransform;

class BlockItem : public Component, public Overlap2DHandler {
public:
    bool canPlace = false;   // the block is over a free cell
    Ref<BlockCell> tmpCell;  // that free cell
    Vec3 firstPos{0, 0, 0};  // local (anchored) position inside its piece: its home
    int i = 0;               // shape number compared down the columns of the grid
    int j = 0;               // shape number compared along the rows of the grid
    bool isStick = false;    // a block of a long piece: its shape numbers follow the tray's turn

    // Records the block's parent (its piece) and local position.
    void SetFirstStep();
    // Back under the recorded parent at firstPos, with no turn of its own.
    void Reset();
    // Moves the block into tmpCell (the cell's item becomes this block); a long piece's block takes
    // its shape numbers from the tray's orientation.
    void PlaceBlock();

    // Overlap reports of the block's trigger against cells tagged "BlockCell".
    void onOverlapStay(RectTrigger2D& other) override;
    void onOverlapExit(RectTrigger2D& other) override;

private:
    // The element to move; a missing one is reported once.
    RectTransform* rect() const;
    Ref<Node> firstParent_;
    mutable MissingOnce missing_;
};

}  // namespace arbook
