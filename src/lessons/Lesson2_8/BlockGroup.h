#pragma once
// A piece of the block puzzle: a group of unit blocks dragged as one from the tray. Dropped with every
// block over its own free cell, the blocks move into their cells; the piece itself always goes back to
// where its drag began.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

class BlockItem;
class RectTransform;

class BlockGroup : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    std::vector<Ref<BlockItem>> blocks;  // the piece's blocks
    Vec3 originPos{0, 0, 0};             // screen position (x, y) when the current drag began

    // Records the piece's parent (its tray).
    void onCreate() override;

    // Resets every block of the piece (and puts the piece back under its tray if it was moved).
    void Reset();
    // True when every block is over a free cell (true for a piece without blocks; a missing block
    // counts as not placeable).
    bool CheckIsPlace();

    // Drag handlers (see the top of this file).
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;

private:
    // The element to move; a missing one is reported once.
    RectTransform* rect() const;
    // CheckIsPlace, and no two blocks over the same cell: two blocks can never share a cell.
    bool canPlaceAll();
    Ref<Node> firstParent_;
    mutable MissingOnce missing_;
};

}  // namespace arbook
