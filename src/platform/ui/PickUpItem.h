#pragma once
// An element that the pointer picks up and drags: picked up, it is drawn above its siblings and lets
// the pointer through to what lies below (its CanvasGroup stops catching it), so that drop targets
// underneath still see the pointer; while dragged it follows the pointer; put down, it catches the
// pointer again. Where it lands is the subclass's own rule, decided in its onEndDrag.

#include "platform/Component.h"
#include "platform/MissingReference.h"
#include "platform/ui/PointerEvent.h"

namespace arbook {

class CanvasGroup;
class RectTransform;

class PickUpItem : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    // Follows the pointer on the screen.
    void onDrag(const PointerEvent& e) override;

protected:
    // Whether an item without a CanvasGroup is given one when picked up. Without one the item keeps
    // catching the pointer while it is dragged.
    enum class Group { AsGiven, MadeOnNeed };
    explicit PickUpItem(Group group = Group::AsGiven) : groupPolicy_(group) {}

    // Picks the item up where it is.
    void pickUp();
    // Picks the item up after moving it under `home` (null: the root), keeping its place on screen.
    void pickUp(Node* home);
    // Puts the item down where it is: it catches the pointer again.
    void putDown();

    // The element to move; a missing one is reported once.
    RectTransform* rect() const;
    // The item's group (made first under Group::MadeOnNeed), or nullptr.
    CanvasGroup* group();

    mutable MissingOnce missing_;

private:
    Group groupPolicy_;
};

}  // namespace arbook
