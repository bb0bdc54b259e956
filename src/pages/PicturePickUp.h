#pragma once
// A picture item that a page activity lets the pupil pick up. It remembers where it lay at creation
// (its parent and anchored position): a drag lifts it out under that parent, and it can be put back
// at that position. Each activity decides what a drop scores.

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/PickUpItem.h"

namespace arbook {

class PicturePickUp : public PickUpItem {
public:
    Vec3 firstPos{0, 0, 0};  // anchored position at creation

    // The parent at creation.
    Node* originParentNode() const { return originParent.get(); }

    // Records the parent and the anchored position.
    void onCreate() override;

protected:
    // The item is given a CanvasGroup when it has none: it is what lets the pointer fall through it.
    PicturePickUp() : PickUpItem(Group::MadeOnNeed) {}

    // Picks the item up under the parent it had at creation, keeping its place on screen.
    void pickUpHome() { pickUp(originParent.get()); }
    // Puts the item back at firstPos (in whatever parent it has now).
    void backToFirstPos();

    Ref<Node> originParent;
};

}  // namespace arbook
