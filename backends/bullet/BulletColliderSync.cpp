// Keeping colliders in line with their nodes: which body each belongs to, and the objects of those
// that belong to none (static, kinematic or trigger).

#include "backends/bullet/BulletPhysicsWorld.h"

#include "backends/bullet/BulletConvert.h"
#include "backends/bullet/BulletEntries.h"
#include "backends/bullet/BulletShapes.h"
#include "platform/Node.h"

namespace arbook {

using bullet::toBt;

// Finds the nearest registered body at the collider's node or above it. A Rigidbody component that
// has no entry is passed over, so the search goes on to the next parent. Triggers get null even
// below a body, because they keep an object of their own.
BulletPhysicsWorld::BodyEntry* BulletPhysicsWorld::ownerFor(const Collider& collider) const {
    if (collider.isTrigger) return nullptr;
    for (const Node* n = &collider.node(); n; n = n->parent()) {
        for (Rigidbody* body : n->getComponents<Rigidbody>()) {
            if (BodyEntry* b = entryOf(*body)) return b;
        }
    }
    return nullptr;
}

void BulletPhysicsWorld::syncOwners() {
    for (auto& ep : colliders_) {
        ColliderEntry& e = *ep;
        BodyEntry* want = ownerFor(*e.collider);
        // An equal owner is not enough when both are null: a new collider, or one whose body was
        // removed, has no object yet and must go on to makeStandalone. An object made as the wrong
        // kind, after isTrigger changed, is replaced the same way.
        if (want == e.owner && (want || (e.object && e.trigger == e.collider->isTrigger))) continue;
        if (BodyEntry* old = e.owner) {
            // parts holds plain pointers, so the slot is cleared; the old body is marked dirty
            // because its compound still contains this shape.
            if (e.childIndex >= 0 && e.childIndex < static_cast<int>(old->parts.size())) old->parts[e.childIndex] = nullptr;
            old->dirty = true;
        }
        e.owner = nullptr;
        e.childIndex = -1;
        dropStandalone(e);
        if (want) {
            e.owner = want;
            want->dirty = true;
        } else {
            makeStandalone(e);
        }
    }
}

// --- colliders without a rigid body ---

void BulletPhysicsWorld::makeStandalone(ColliderEntry& e) {
    const WorldShape ws = e.collider->worldShape();
    const btTransform t = toBt(ws.position, ws.rotation);
    e.shape = bullet::makeShape(ws);
    // Recorded so that syncOwners can notice a later change of isTrigger.
    e.trigger = e.collider->isTrigger;
    e.kinematic = false;
    e.steppedSincePlaced = false;
    e.placed = ws;
    if (e.trigger) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(e.shape.get());
        obj->setWorldTransform(t);
        obj->setInterpolationWorldTransform(t);
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                               btCollisionObject::CF_STATIC_OBJECT);
        obj->setUserIndex(kColliderObjectTag);
        obj->setUserPointer(&e);
        world_->addCollisionObject(obj.get(), kTriggerGroup, kTriggerMask);
        e.object = std::move(obj);
        return;
    }
    // Zero mass makes the body static. There is no motion state, so the start transform below
    // gives the pose.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape.get());
    info.m_startWorldTransform = t;
    info.m_friction = config_.friction;
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setUserIndex(kColliderObjectTag);
    rb->setUserPointer(&e);
    world_->addRigidBody(rb.get(), kFixedGroup, kFixedMask);
    e.object = std::move(rb);
}

void BulletPhysicsWorld::dropStandalone(ColliderEntry& e) {
    if (!e.object) return;
    // upcast gives null for a plain btCollisionObject, which is how triggers reach the other
    // branch.
    if (btRigidBody* rb = btRigidBody::upcast(e.object.get())) {
        world_->removeRigidBody(rb);
    } else {
        world_->removeCollisionObject(e.object.get());
    }
    // The object goes before the shape it points at.
    e.object.reset();
    e.shape.reset();
}

void BulletPhysicsWorld::makeKinematic(ColliderEntry& e) {
    btRigidBody* rb = btRigidBody::upcast(e.object.get());
    if (!rb) return;
    // Bullet sorts bodies into static and non-static when they are added, so the flags change
    // while this one is out of the world.
    world_->removeRigidBody(rb);
    rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                          btCollisionObject::CF_KINEMATIC_OBJECT);
    world_->addRigidBody(rb, kFixedGroup, kFixedMask);
    e.kinematic = true;
}

void BulletPhysicsWorld::syncStandalone(ColliderEntry& e) {
    if (!e.object) return;
    const WorldShape ws = e.collider->worldShape();
    const bool resized = !bullet::sameSize(ws, e.placed);
    // The position tolerance grows with distance from the origin: 0.00001 at the origin, about
    // 0.01 at 1000 units, where floats are coarser.
    const float magnitude = std::max(glm::length(ws.position), glm::length(e.placed.position));
    const bool moved = !bullet::samePlace(ws.position, ws.rotation, e.placed.position, e.placed.rotation, magnitude);
    // placed stays as it was here, so slow drift adds up until it passes the tolerance.
    if (!resized && !moved) return;
    btCollisionObject& obj = *e.object;
    btRigidBody* rb = btRigidBody::upcast(&obj);
    if (resized) {
        // A new shape goes in while the object is out of the world, so no contact keeps the old one.
        if (rb) world_->removeRigidBody(rb); else world_->removeCollisionObject(&obj);
        e.shape = bullet::makeShape(ws);
        obj.setCollisionShape(e.shape.get());
        if (rb) {
            world_->addRigidBody(rb, kFixedGroup, kFixedMask);
        } else {
            world_->addCollisionObject(&obj, kTriggerGroup, kTriggerMask);
        }
    }
    // A solid seen moving after it took part in a step is moved by something: it pushes from now on.
    if (moved && rb && !e.kinematic && e.steppedSincePlaced) makeKinematic(e);
    const btTransform t = toBt(ws.position, ws.rotation);
    obj.setWorldTransform(t);
    // For a kinematic body Bullet derives the velocity from the gap between the interpolation
    // transform and the world transform, so the old one is left in place, and the body must be
    // awake for that. Other objects get both, so no false motion appears.
    if (e.kinematic) {
        obj.activate(true);
    } else {
        obj.setInterpolationWorldTransform(t);
    }
    // Setting the transform does not touch the broadphase, and a ray cast before the next step
    // would look in the old place.
    world_->updateSingleAabb(&obj);
    e.placed = ws;
}

}  // namespace arbook
