#pragma once
// One draggable stick. Dragged from its tray into a cell it takes the cell's place and turn and becomes a
// child of the cell's node; dropped on another stick the two trade places (and cells); dropped on
// nothing it goes back to where and how it lay when the drag began.

#include "marker/MissingOnce.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

class CanvasGroup;
class RectTransform;
class StickCell;

class StickItem : public Component,
                  public BeginDragHandler,
                  public DragHandler,
                  public EndDragHandler,
                  public PointerEnterHandler,
                  public PointerLeaveHandler {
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

    // Drag handlers (see the top of this file).
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    // Tells the stick being dragged which drop target lies under the pointer.
    void onPointerEnter(const PointerEvent& e) override;
    void onPointerLeave(const PointerEvent& e) override;

    // Sets the dragged stick's enterCell to the drop target under the pointer: the nearest stick or
    // cell at or above the element hit (the dragged stick itself excluded), or none. Cells and sticks
    // call it on every enter and leave: with sticks lying inside their cells' nodes, the nearest target
    // is the one the pointer is really over, whatever order the enter and leave reports come in.
    static void pointerMoved(const PointerEvent& e);

private:
    // The element to move; a missing one is reported once.
    RectTransform* rect() const;
    CanvasGroup* group() const;
    void dropOnStick(StickItem& other);
    void dropOnCell(StickCell& target);
    // Moves this stick under `parent` to a screen place and turn.
    void placeAt(Node* parent, Vec2 screen, float rotation);
    mutable MissingOnce missing_;
};

}  // namespace arbook
