#pragma once
// The drag-and-swap rule that the stick puzzle and the number-tile puzzle share. While an item is
// dragged, its target (`enterCell`) is the nearest item or cell at or above the element under the
// pointer, never the item itself. Let go, the item trades places and cells with the item it was
// dropped on (a cell that holds another item counts as that item), takes a free cell, or goes back to
// where its drag began. Each puzzle places its items its own way.
//
// Item derives from DragSwap<Item, Cell> and has `static Ref<Item> instance`, `Ref<Cell> cell` and
// `Ref<Node> enterCell`; Cell has `Ref<Item> item` and passes its enter and leave reports to
// Item::pointerMoved.

#include "platform/Node.h"
#include "platform/ui/PickUpItem.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

template <class Item, class Cell>
class DragSwap : public PickUpItem, public PointerEnterHandler, public PointerLeaveHandler {
public:
    // The pointer came over the item or left it: the dragged item's target may have changed.
    void onPointerEnter(const PointerEvent& e) override { pointerMoved(e); }
    void onPointerLeave(const PointerEvent& e) override { pointerMoved(e); }

    // Sets the dragged item's target from the element under the pointer. Cells and items call it on
    // every enter and leave: with items lying inside their cells' nodes, the nearest target is the one
    // the pointer is really over, whatever order the enter and leave reports come in.
    static void pointerMoved(const PointerEvent& e) {
        Item* dragged = Item::instance.get();
        if (!dragged) return;
        dragged->enterCell = nullptr;
        for (Node* n = e.hit; n; n = n->parent()) {
            Item* other = n->getComponent<Item>();
            if (other == dragged) return;  // the dragged item (or something on it) is no target
            if (other || n->getComponent<Cell>()) {
                dragged->enterCell = n;
                return;
            }
        }
    }

protected:
    // This item becomes the dragged one, with no target yet. The enter and leave reports of the
    // pointer reach the last dragged item between drags too (pressing on another item reports that
    // item), so a target kept from then would take the drop of a drag that crosses nothing.
    void beginSwapDrag() {
        Item::instance = &self();
        self().enterCell = nullptr;
    }

    // Ends the drag on its target: after trading cells with another item, `onItem(other)` places the
    // two; after taking a cell, `onCell(cell)` places this item there; with neither, `onNothing()`
    // puts it back. The target is cleared.
    template <class OnItem, class OnCell, class OnNothing>
    void landSwapDrag(OnItem onItem, OnCell onCell, OnNothing onNothing) {
        Item& item = self();
        Node* target = item.enterCell.get();
        Item* other = target ? target->getComponent<Item>() : nullptr;
        Cell* cell = target && !other ? target->getComponent<Cell>() : nullptr;
        // A cell that holds another item is a drop on that item: taking the cell over would leave the
        // other item believing it still lies there.
        if (cell && cell->item && cell->item.get() != &item) other = cell->item.get();
        if (other == &item) other = nullptr;

        if (other) {
            tradeCells(item, *other);
            onItem(*other);
        } else if (cell) {
            takeCell(item, *cell);
            onCell(*cell);
        } else {
            onNothing();
        }
        item.enterCell = nullptr;
    }

private:
    Item& self() { return static_cast<Item&>(*this); }

    // Each takes the other's cell; an item without one gives its place up to the other's.
    static void tradeCells(Item& item, Item& other) {
        Cell* mine = item.cell.get();
        Cell* theirs = other.cell.get();
        if (mine && theirs) {
            item.cell = theirs;
            theirs->item = &item;
            other.cell = mine;
            mine->item = &other;
        } else if (mine) {
            other.cell = mine;
            mine->item = &other;
            item.cell = nullptr;
        } else if (theirs) {
            item.cell = theirs;
            theirs->item = &item;
            other.cell = nullptr;
        }
    }

    static void takeCell(Item& item, Cell& target) {
        if (Cell* old = item.cell.get(); old && old != &target) old->item = nullptr;
        item.cell = &target;
        target.item = &item;
    }
};

}  // namespace arbook
