// Keeping rigid bodies in line with their nodes: settings, compound shapes, moves by code.

#include "backends/bullet/BulletPhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "backends/bullet/BulletConvert.h"
#include "backends/bullet/BulletEntries.h"
#include "backends/bullet/BulletShapes.h"
#include "platform/Node.h"

namespace arbook {

using bullet::toBt;

namespace {
constexpr float kMinMass = 1e-7f;

// Bullet damps by (1 - d)^dt per step; d = 1 - e^-drag makes that e^(-drag * dt).
btScalar dampingFor(float drag) { return drag > 0 ? btScalar(1) - std::exp(-btScalar(drag)) : btScalar(0); }

float smallestHalfSize(const WorldShape& s) {
    return s.kind == WorldShape::Kind::Sphere ? s.radius : std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
}

// Whether a child's placement in its compound is no move and no turn (to rounding).
bool isIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < btScalar(1e-12) && std::abs(std::abs(q.getW()) - btScalar(1)) < btScalar(1e-9);
}

// A shape's placement in the frame of a node at (position, rotation).
WorldShape inFrame(WorldShape s, const Vec3& position, const Quat& rotation) {
    const Quat inv = glm::inverse(rotation);
    s.position = inv * (s.position - position);
    s.rotation = glm::normalize(inv * s.rotation);
    return s;
}
}  // namespace

void BulletPhysicsWorld::applySettings(BodyEntry& b) {
    const Rigidbody& r = *b.body;
    const float mass = r.mass >= kMinMass ? r.mass : kMinMass;
    if (mass != b.mass || r.isKinematic != b.isKinematic) b.dirty = true;
    if (r.drag != b.drag || r.angularDrag != b.angularDrag) {
        b.rb->setDamping(dampingFor(r.drag), dampingFor(r.angularDrag));
        b.drag = r.drag;
        b.angularDrag = r.angularDrag;
    }
    if (r.useGravity != b.useGravity) {
        b.useGravity = r.useGravity;
        const bool on = b.useGravity && !r.isKinematic;
        const int flags = b.rb->getFlags();
        b.rb->setFlags(on ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        b.rb->setGravity(on ? toBt(config_.gravity) : btVector3(0, 0, 0));
        b.rb->activate();
    }
}

void BulletPhysicsWorld::syncBody(BodyEntry& b) {
    applySettings(b);
    Node& node = b.body->node();
    const Vec3 np = node.position();
    const Quat nr = node.rotation();
    if (!b.dirty) {
        // A collider of the body that moved against it, or changed size, means a new compound.
        for (std::size_t i = 0; i < b.parts.size() && !b.dirty; ++i) {
            if (!b.parts[i]) {
                b.dirty = true;
                break;
            }
            const WorldShape ws = b.parts[i]->collider->worldShape();
            const WorldShape now = inFrame(ws, np, nr);
            const WorldShape& was = b.partShapes[i];
            const float magnitude = glm::length(ws.position) + glm::length(np);
            if (!bullet::sameSize(now, was) || !bullet::samePlace(now.position, now.rotation, was.position, was.rotation, magnitude))
                b.dirty = true;
        }
    }
    if (b.dirty) {
        rebuild(b);
        return;
    }
    if (bullet::samePlace(np, nr, b.nodePosition, b.nodeRotation, glm::length(np))) return;
    // Moved by code (or, for a kinematic body, by whatever drives it): the body goes there.
    btRigidBody& rb = *b.rb;
    const btTransform t = toBt(np, nr) * b.principal;
    rb.setWorldTransform(t);
    if (b.isKinematic) {
        // The interpolation pose stays where it was: Bullet derives the kinematic velocity from it.
        rb.activate(true);
    } else {
        rb.setInterpolationWorldTransform(t);
        rb.activate();
    }
    world_->updateSingleAabb(&rb);
    b.nodePosition = np;
    b.nodeRotation = nr;
}

void BulletPhysicsWorld::rebuild(BodyEntry& b) {
    btRigidBody& rb = *b.rb;
    if (b.inWorld) {
        world_->removeRigidBody(&rb);
        b.inWorld = false;
    }
    const Rigidbody& r = *b.body;
    Node& node = r.node();
    const Vec3 np = node.position();
    const Quat nr = node.rotation();
    const btTransform nodeT = toBt(np, nr);

    std::vector<ColliderEntry*> parts;
    for (auto& c : colliders_) {
        if (c->owner == &b) parts.push_back(c.get());
    }
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<btTransform> local;
    std::vector<WorldShape> placed;
    std::vector<btScalar> volumes;
    float totalVolume = 0;
    float minHalf = 0;
    for (ColliderEntry* p : parts) {
        const WorldShape ws = p->collider->worldShape();
        const WorldShape rel = inFrame(ws, np, nr);
        shapes.push_back(bullet::makeShape(ws));
        local.push_back(toBt(rel.position, rel.rotation));
        placed.push_back(rel);
        volumes.push_back(bullet::shapeVolume(ws));
        totalVolume += volumes.back();
        const float half = std::max(smallestHalfSize(ws), bullet::kMinExtent);
        minHalf = minHalf == 0 ? half : std::min(minHalf, half);
    }

    const float mass = r.mass >= kMinMass ? r.mass : kMinMass;
    // Without a shape (or a volume) the body turns like a unit cube about its node's origin.
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(mass / 6, mass / 6, mass / 6);
    if (!parts.empty() && totalVolume > 0) {
        btCompoundShape probe(false);
        std::vector<btScalar> masses;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            probe.addChildShape(local[i], shapes[i].get());
            masses.push_back(mass * volumes[i] / totalVolume);
        }
        probe.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    }
    auto compound = std::make_unique<btCompoundShape>();
    const btTransform toPrincipal = principal.inverse();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        compound->addChildShape(toPrincipal * local[i], shapes[i].get());
        parts[i]->childIndex = static_cast<int>(i);
    }
    // Bullet's swept test against fast motion (its CCD) runs only for convex shapes, never for a
    // compound: a body of one collider that sits at its own centre and axes (a die) takes that
    // collider's shape itself, so a small fast body cannot pass through a thin one in one step.
    const bool single = parts.size() == 1 && isIdentity(compound->getChildTransform(0));
    rb.setCollisionShape(single ? shapes[0].get() : static_cast<btCollisionShape*>(compound.get()));
    // The body holds the new compound now; the old one and its children can go.
    b.compound = std::move(compound);
    b.childShapes = std::move(shapes);
    b.parts = std::move(parts);
    b.partShapes = std::move(placed);
    b.principal = principal;

    const bool kinematic = r.isKinematic;
    // setMassProps marks a zero mass static, so the kind of object is set after it.
    rb.setMassProps(kinematic ? 0 : mass, kinematic ? btVector3(0, 0, 0) : inertia);
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    const btTransform bodyT = nodeT * principal;
    rb.setWorldTransform(bodyT);
    rb.setInterpolationWorldTransform(bodyT);
    rb.setDamping(dampingFor(r.drag), dampingFor(r.angularDrag));
    rb.setSleepingThresholds(config_.sleepLinearSpeed, config_.sleepAngularSpeed);
    // Swept-sphere tests keep a fast small body from passing through a thin one in one step.
    rb.setCcdMotionThreshold(kinematic ? 0 : minHalf);
    rb.setCcdSweptSphereRadius(kinematic ? 0 : 0.9f * minHalf);
    const bool gravityOn = r.useGravity && !kinematic;
    const int bodyFlags = rb.getFlags();
    rb.setFlags(gravityOn ? bodyFlags & ~BT_DISABLE_WORLD_GRAVITY : bodyFlags | BT_DISABLE_WORLD_GRAVITY);
    if (!gravityOn) rb.setGravity(btVector3(0, 0, 0));
    world_->addRigidBody(&rb, kinematic ? kFixedGroup : kSolidGroup, kinematic ? kFixedMask : kSolidMask);
    b.inWorld = true;
    b.dirty = false;
    b.mass = mass;
    b.isKinematic = kinematic;
    b.drag = r.drag;
    b.angularDrag = r.angularDrag;
    b.useGravity = r.useGravity;
    b.nodePosition = np;
    b.nodeRotation = nr;
    rb.activate(true);
}

}  // namespace arbook
