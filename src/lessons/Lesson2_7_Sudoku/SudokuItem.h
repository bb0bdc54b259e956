#pragma once
// One draggable number tile. Dropped on a cell it takes the cell; dropped on another tile the two trade
// places (and cells); dropped on nothing it goes back to where its drag began. Tiles are never
// re-parented by a drag: they move on the screen only.

#include "marker/MissingOnce.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

class CanvasGroup;
class Image;
class RectTransform;
class SudokuCell;

class SudokuItem : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public PointerEnterHandler,
                   public PointerLeaveHandler {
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

    // Drag handlers (see the top of this file).
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    // Tells the tile being dragged which drop target lies under the pointer.
    void onPointerEnter(const PointerEvent& e) override;
    void onPointerLeave(const PointerEvent& e) override;

    // Sets the dragged tile's enterCell to the drop target under the pointer: the nearest tile or cell
    // at or above the element hit (the dragged tile itself excluded), or none. Cells and tiles call it
    // on every enter and leave, so nested targets resolve to the one the pointer is really over.
    static void pointerMoved(const PointerEvent& e);

private:
    // The element to move; a missing one is reported once.
    RectTransform* rect() const;
    void dropOnTile(SudokuItem& other);
    void dropOnCell(SudokuCell& target);
    Ref<Node> firstParent_;  // the parent recorded by SetFirstStep
    mutable MissingOnce missing_;
};

}  // namespace arbook
