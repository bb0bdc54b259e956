#pragma once
// The tappable part of one target of the tap-the-target game. A press scores the target through the
// live game and removes the whole target (this node's parent); when the game has ended, every target
// removes itself.

#include "platform/Component.h"
#include "platform/physics/ColliderPointerHandler.h"

namespace arbook {

class ClickHedgehog : public Component, public ColliderPointerHandler {
public:
    bool isCorrect = false;  // a tap on this target counts as right

    void onColliderPress() override;
    void onUpdate() override;

private:
    // The whole target: the parent node, or this node when it has none.
    Node& target() const;
};

}  // namespace arbook
