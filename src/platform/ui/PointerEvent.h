#pragma once
// Pointer events and the handler interfaces through which components opt in to them.
//
// A component receives a kind of event by deriving from its handler interface as well as from
// Component:
//
//   class SudokuCell : public Component, public PointerEnterHandler, public PointerLeaveHandler { ... };
//
// UIInput delivers the events (rules in README.md): enter and leave go to every node on the path from
// the element under the pointer up to the scene root whose hovering changes; every other kind goes to
// the nearest node, from the element concerned upwards, that has a handler of that kind (it bubbles),
// and there to all of that node's handlers of the kind. Only components that are switched on and
// whose node is active receive events.

#include "platform/Math.h"

namespace arbook {

class Node;

// The pointer as one event sees it. Node pointers are valid during the handler call only.
struct PointerEvent {
    Vec2 position{0, 0};       // screen pixels, origin bottom-left, y up
    Vec2 delta{0, 0};          // movement since the previous pointer sample
    Vec2 pressPosition{0, 0};  // where the current (or just ended) press went down
    Node* hit = nullptr;       // the element under the pointer that takes it, or nullptr
    Node* pressed = nullptr;   // the element the current press went down on, or nullptr
    Node* dragged = nullptr;   // the node that receives the current drag, or nullptr
    bool dragging = false;     // a drag is under way
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    // The pointer came over this node's element or one below it.
    virtual void onPointerEnter(const PointerEvent& e) = 0;
};

class PointerLeaveHandler {
public:
    virtual ~PointerLeaveHandler() = default;
    // The pointer is no longer over this node's element nor any below it.
    virtual void onPointerLeave(const PointerEvent& e) = 0;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    // A press went down on this node's element or one below it.
    virtual void onPointerDown(const PointerEvent& e) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    // The press that went down here was released, wherever the pointer is now.
    virtual void onPointerUp(const PointerEvent& e) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    // A press went down and was released on this handler's node, with no drag in between.
    virtual void onPointerClick(const PointerEvent& e) = 0;
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    // A press that went down here moved farther than the drag threshold: a drag begins.
    virtual void onBeginDrag(const PointerEvent& e) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    // The pointer moved during this node's drag (also once right after the drag began).
    virtual void onDrag(const PointerEvent& e) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    // This node's drag ended: the pointer was released (after any drop).
    virtual void onEndDrag(const PointerEvent& e) = 0;
};

class DropHandler {
public:
    virtual ~DropHandler() = default;
    // A drag ended with the pointer over this node's element or one below it.
    virtual void onDrop(const PointerEvent& e) = 0;
};

}  // namespace arbook
