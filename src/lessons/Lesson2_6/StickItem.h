#pragma once
// One draggable stick. Dragged from its tray into a cell it takes the cell's place and turn and becomes a
// child of the cell's node; dropped on another stick the two trade places (and cells); dropped on
// nothing it goes back to where and how it lay when the drag began.

#include "lessons/DragSwap.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace arbook {

class StickCell;

class StickItem : public DragSwap<StickItem, StickCell> {
public:
    static inline Ref<StickItem> instance;  // the stick whose drag began last (never cleared)

    Ref<StickCell> cell;      // the cell this stick occupies, or none
    Ref<Node> enterCell;      // the drop target under the pointer: a cell's node or another stick's node
    Ref<Node> originParent;   // the parent at creation: the tray
    Ref<Node> lastParent;     // the parent when the current drag began
    Vec3 originPos{0, 0, 0};  // screen position (x, y) when the current drag began
    float originRot = 0;      // screen rotation, degrees, when the current drag began
    int n = 0;                // the stick's number (scene data only)

    // Records the tray as originParent.
    void onCreate() override;

    // Drag handlers (see the top of this file); the stick follows the pointer while dragged.
    void onBeginDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;

private:
    void dropOnStick(StickItem& other);
    void dropOnCell(StickCell& target);
    // Moves this stick under `parent` to a screen place and turn.
    void placeAt(Node* parent, Vec2 screen, float rotation);
};

}  // namespace arbook
