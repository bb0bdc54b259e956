#pragma once
// What BulletPhysicsWorld keeps for each registered collider and rigid body. Private to the backend.

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "backends/bullet/BulletPhysicsWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace arbook {

// Tags in btCollisionObject::getUserIndex(), telling what getUserPointer() points at.
inline constexpr int kColliderObjectTag = 1;
inline constexpr int kBodyObjectTag = 2;

// Broadphase groups. Rigid bodies meet everything; static and kinematic objects do not meet each
// other, as in Bullet's own defaults; triggers meet nothing (ray casts find them by their own filter).
inline constexpr int kSolidGroup = btBroadphaseProxy::DefaultFilter;
inline constexpr int kSolidMask = btBroadphaseProxy::AllFilter;
inline constexpr int kFixedGroup = btBroadphaseProxy::StaticFilter;
inline constexpr int kFixedMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
inline constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
inline constexpr int kTriggerMask = 0;

struct BulletPhysicsWorld::ColliderEntry {
    Collider* collider = nullptr;
    // The rigid body whose compound holds this collider, and its place there (-1 before a rebuild).
    BodyEntry* owner = nullptr;
    int childIndex = -1;
    // Without an owner: the collider's own object and shape.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool trigger = false;           // what the object was made as
    bool kinematic = false;         // a solid that has been seen moving
    bool steppedSincePlaced = false;  // took part in a step since it was first placed
    WorldShape placed;              // the shape as last given to Bullet
};

struct BulletPhysicsWorld::BodyEntry {
    Rigidbody* body = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    // Compound child i comes from parts[i] (nullptr once that collider left); partShapes[i] is its
    // shape when the compound was built, with position and rotation in the node's frame.
    std::vector<ColliderEntry*> parts;
    std::vector<WorldShape> partShapes;
    // The body's frame (centre of mass, principal axes) in its node's frame.
    btTransform principal = btTransform::getIdentity();
    // The node's world pose as Bullet last saw it or wrote it.
    Vec3 nodePosition{0, 0, 0};
    Quat nodeRotation = kIdentityRotation;
    // Settings as last given to Bullet.
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = true, isKinematic = false;
    bool inWorld = false;
    bool dirty = true;  // the compound must be rebuilt before the next step or cast
    // Forces, torques and impulses for the next step.
    Vec3 force{0}, torque{0}, impulse{0}, torqueImpulse{0};
};

}  // namespace arbook
