#pragma once
// A collision shape on a node: what rigid bodies bump into and what ray casts and pointer rays hit.
// BoxCollider and SphereCollider are the shapes; this is their common part.
//
// A collider is in the physics world while it is enabled and its node is active. It follows its node
// (world position, rotation and lossy scale) at every physics step and at every ray cast. Changing
// its fields takes effect at the next step or ray cast. A disabled collider is not hit by rays and
// receives no pointer presses. See PhysicsWorld.h for triggers, rigid bodies and layers.

#include "platform/Component.h"
#include "platform/Math.h"

namespace arbook {

class PhysicsWorld;
class Rigidbody;

// A collider's shape placed in the world, scale applied.
struct WorldShape {
    enum class Kind { Box, Sphere };
    Kind kind = Kind::Box;
    Vec3 position{0, 0, 0};            // centre of the shape
    Quat rotation = kIdentityRotation;  // the node's world rotation
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // a box's half sizes along its own axes (not negative)
    float radius = 0.5f;                  // a sphere's radius (not negative)
    friend bool operator==(const WorldShape&, const WorldShape&) = default;
};

class Collider : public Component {
public:
    // --- scene data ---
    bool isTrigger = false;  // ray casts hit it, the simulation ignores it
    Vec3 center{0, 0, 0};    // centre of the shape in the node's own space

    // The shape where it is now: the centre through the node's world matrix, the size scaled by the
    // node's lossy scale (a sphere by the largest of its three magnitudes).
    virtual WorldShape worldShape() const = 0;

    // The rigid body this collider moves with: the nearest enabled Rigidbody on its node or an
    // ancestor, on an active node; nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Whether the physics world holds this collider now.
    bool inWorld() const { return world_ != nullptr; }

    // Enter and leave the physics world (an error line when the app has none).
    void onEnable() override;
    void onDisable() override;

private:
    PhysicsWorld* world_ = nullptr;
};

}  // namespace arbook
