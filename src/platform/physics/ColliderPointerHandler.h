#pragma once
// The pointer events of 3D colliders, for components that want them: a component derives from
// Component and from this interface, overrides the events it needs, and sits on the node of the
// collider. ColliderInput delivers them to every such component on the node of the collider hit,
// whatever the handler component's own enabled flag says (the collider's flag decides: a disabled
// collider is not hit).
//
//   class ClickAsButton : public Component, public ColliderPointerHandler {
//       void onColliderTap() override { ... }
//   };

namespace arbook {

class ColliderPointerHandler {
public:
    virtual ~ColliderPointerHandler() = default;
    // The pointer went down over this node's collider.
    virtual void onColliderPress() {}
    // The pointer went up over the same collider it went down on (a press and a release elsewhere,
    // or on another collider, is no tap).
    virtual void onColliderTap() {}
    // Every frame in which the pointer's ray hits this node's collider first, held down or not.
    virtual void onColliderOver() {}
};

}  // namespace arbook
