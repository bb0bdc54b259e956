#pragma once
// One draggable number tile. Dropped on a cell it takes the cell; dropped on another tile the two trade
// places (and cells); dropped on nothing it goes back to where its drag began. Tiles are never
// re-parented by a drag: they move on the screen only.

#include "lessons/DragSwap.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace arbook {

class Image;
class SudokuCell;

class SudokuItem : public DragSwap<SudokuItem, SudokuCell> {
public:
    static inline Ref<SudokuItem> instance;  // the tile whose drag began last (never cleared)

    int n = 0;                // the tile's number
    Ref<SudokuCell> cell;     // the cell this tile occupies, or none
    Ref<Node> enterCell;      // the drop target under the pointer: a cell's node or another tile's node
    Vec3 firstPos{0, 0, 0};   // local (anchored) position recorded by SetFirstStep: the tile's home
    Vec3 originPos{0, 0, 0};  // screen position (x, y) when the current drag began

    // Records the tile's local position as its home, and its parent.
    void SetFirstStep();
    // Puts the tile back home (under the recorded parent) and clears `cell`; the cell that held the
    // tile is left to the caller.
    void Reset();
    // The tile's image (coloured by the answer puzzle), or nullptr.
    Image* image() const;

    // Drag handlers (see the top of this file); the tile follows the pointer while dragged.
    void onBeginDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;

private:
    void dropOnTile(SudokuItem& other);
    void dropOnCell(SudokuCell& target);
    Ref<Node> firstParent_;  // the parent recorded by SetFirstStep
};

}  // namespace arbook
