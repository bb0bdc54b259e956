// The world itself: registration, the rigid-body operations, the fixed-step loop and writing poses back.

#include "backends/bullet/BulletPhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "backends/bullet/BulletConvert.h"
#include "backends/bullet/BulletEntries.h"
#include "platform/Node.h"

namespace arbook {

using bullet::toBt;
using bullet::toQuat;
using bullet::toVec3;

namespace {
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Counts the parents: 0 for a root, 1 for its child. writeBack sorts by it.
int depthOf(const Node& node) {
    int d = 0;
    for (const Node* n = node.parent(); n; n = n->parent()) ++d;
    return d;
}
}  // namespace

BulletPhysicsWorld::BulletPhysicsWorld() : BulletPhysicsWorld(Config{}) {}

BulletPhysicsWorld::BulletPhysicsWorld(const Config& config) : config_(config) {
    // Written as a negated comparison so that NaN is replaced too.
    if (!(config_.fixedStep > 0) || !std::isfinite(config_.fixedStep)) config_.fixedStep = Config{}.fixedStep;
    config_.maxSubsteps = std::max(config_.maxSubsteps, 1);
    collisionConfig_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(collisionConfig_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps plain pointers to these four parts, so they are built before it and released
    // after it.
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       collisionConfig_.get());
    world_->setGravity(toBt(config_.gravity));
}

BulletPhysicsWorld::~BulletPhysicsWorld() {
    // Out of the world first: Bullet's objects must not outlive it, nor be deleted while in it.
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->rb.get());
    }
    // Needs world_ alive, since each object is taken out through it.
    for (auto& c : colliders_) dropStandalone(*c);
    bodies_.clear();
    colliders_.clear();
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    collisionConfig_.reset();
}

// --- registration ---

void BulletPhysicsWorld::addCollider(Collider& collider) {
    if (colliderIndex_.count(&collider)) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    // The index and Bullet's user pointers hold the entry's address, which stays valid when the
    // vector grows because the entry is allocated on its own.
    colliderIndex_[&collider] = entry.get();
    colliders_.push_back(std::move(entry));
    // Its owner and its Bullet object are settled by the next sync.
}

void BulletPhysicsWorld::removeCollider(Collider& collider) {
    auto it = colliderIndex_.find(&collider);
    if (it == colliderIndex_.end()) return;
    ColliderEntry& e = *it->second;
    if (BodyEntry* owner = e.owner) {
        // The body's parts must not keep a pointer to an entry about to be freed.
        if (e.childIndex >= 0 && e.childIndex < static_cast<int>(owner->parts.size())) owner->parts[e.childIndex] = nullptr;
        owner->dirty = true;
    }
    dropStandalone(e);
    colliderIndex_.erase(it);
    // This frees the entry, so the Bullet object and the index record have to be gone by now.
    std::erase_if(colliders_, [&e](const auto& p) { return p.get() == &e; });
}

void BulletPhysicsWorld::addBody(Rigidbody& body) {
    if (bodyIndex_.count(&body)) return;
    auto entry = std::make_unique<BodyEntry>();
    entry->body = &body;
    entry->compound = std::make_unique<btCompoundShape>();
    // A non-zero mass keeps Bullet from treating the body as static. The body is not put into the
    // world here, and its compound is still empty.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, entry->compound.get(), btVector3(1, 1, 1));
    info.m_friction = config_.friction;
    entry->rb = std::make_unique<btRigidBody>(info);
    entry->rb->setUserIndex(kBodyObjectTag);
    entry->rb->setUserPointer(entry.get());
    // Placed at once, so that velocities set before the first step start from the node.
    entry->nodePosition = body.node().position();
    entry->nodeRotation = body.node().rotation();
    entry->rb->setWorldTransform(toBt(entry->nodePosition, entry->nodeRotation));
    bodyIndex_[&body] = entry.get();
    bodies_.push_back(std::move(entry));
}

void BulletPhysicsWorld::removeBody(Rigidbody& body) {
    auto it = bodyIndex_.find(&body);
    if (it == bodyIndex_.end()) return;
    BodyEntry& b = *it->second;
    if (b.inWorld) world_->removeRigidBody(b.rb.get());
    // The freed colliders now have neither owner nor object, so the next syncOwners gives each one
    // a body further up or an object of its own.
    for (auto& c : colliders_) {
        if (c->owner == &b) {
            c->owner = nullptr;
            c->childIndex = -1;
        }
    }
    bodyIndex_.erase(it);
    std::erase_if(bodies_, [&b](const auto& p) { return p.get() == &b; });
}

BulletPhysicsWorld::BodyEntry* BulletPhysicsWorld::entryOf(const Rigidbody& body) const {
    auto it = bodyIndex_.find(&body);
    return it == bodyIndex_.end() ? nullptr : it->second;
}

bool BulletPhysicsWorld::isKinematicCollider(const Collider& collider) const {
    auto it = colliderIndex_.find(&collider);
    // The object is tested as well because the kinematic flag outlives dropStandalone: a collider
    // since taken over by a body may still carry it.
    return it != colliderIndex_.end() && it->second->object && it->second->kinematic;
}

// --- bodies ---

void BulletPhysicsWorld::addForce(Rigidbody& body, const Vec3& force, ForceMode mode) {
    BodyEntry* b = entryOf(body);
    // A NaN or infinite force would spoil the whole sum, so it is dropped here.
    if (!b || body.isKinematic || !finite(force)) return;
    (mode == ForceMode::Force ? b->force : b->impulse) += force;
    // Only queued so far; simulate hands the sum to Bullet in its first step. The body is woken
    // now because Bullet does not move sleeping ones.
    b->rb->activate();
}

void BulletPhysicsWorld::addTorque(Rigidbody& body, const Vec3& torque, ForceMode mode) {
    BodyEntry* b = entryOf(body);
    if (!b || body.isKinematic || !finite(torque)) return;
    (mode == ForceMode::Force ? b->torque : b->torqueImpulse) += torque;
    b->rb->activate();
}

Vec3 BulletPhysicsWorld::velocity(const Rigidbody& body) const {
    const BodyEntry* b = entryOf(body);
    return b ? toVec3(b->rb->getLinearVelocity()) : Vec3(0);
}

void BulletPhysicsWorld::setVelocity(Rigidbody& body, const Vec3& v) {
    BodyEntry* b = entryOf(body);
    if (!b || body.isKinematic || !finite(v)) return;
    // Unlike forces, a velocity goes straight to Bullet, so velocity() returns it at once.
    b->rb->setLinearVelocity(toBt(v));
    b->rb->activate();
}

Vec3 BulletPhysicsWorld::angularVelocity(const Rigidbody& body) const {
    const BodyEntry* b = entryOf(body);
    return b ? toVec3(b->rb->getAngularVelocity()) : Vec3(0);
}

void BulletPhysicsWorld::setAngularVelocity(Rigidbody& body, const Vec3& w) {
    BodyEntry* b = entryOf(body);
    if (!b || body.isKinematic || !finite(w)) return;
    b->rb->setAngularVelocity(toBt(w));
    b->rb->activate();
}

bool BulletPhysicsWorld::isSleeping(const Rigidbody& body) const {
    const BodyEntry* b = entryOf(body);
    return b && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void BulletPhysicsWorld::wakeUp(Rigidbody& body) {
    // The forced form also wakes kinematic bodies, which a plain activate() leaves alone.
    if (BodyEntry* b = entryOf(body)) b->rb->activate(true);
}

void BulletPhysicsWorld::sleep(Rigidbody& body) {
    BodyEntry* b = entryOf(body);
    if (!b) return;
    // Forces still queued would otherwise act in the next step.
    b->force = b->torque = b->impulse = b->torqueImpulse = Vec3(0);
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}

void BulletPhysicsWorld::setGravity(const Vec3& gravity) {
    config_.gravity = gravity;
    world_->setGravity(toBt(gravity));
    // Bullet passes a new gravity on to awake bodies only.
    for (auto& b : bodies_) {
        // Tests the settings last given to Bullet, not the current ones of the Rigidbody. Waking
        // the body lets one at rest respond to the new gravity.
        if (b->useGravity && !b->isKinematic) {
            b->rb->setGravity(toBt(gravity));
            b->rb->activate();
        }
    }
}

// --- simulation ---

void BulletPhysicsWorld::simulate(double frameSeconds) {
    // Zero, negative, NaN and infinite times are all turned away before they can reach the
    // accumulator.
    if (!(frameSeconds > 0) || !std::isfinite(frameSeconds)) return;
    const double step = config_.fixedStep;
    accumulator_ += frameSeconds;
    // The small allowance keeps frames that are whole multiples of the step from losing one to rounding.
    const double due = std::floor((accumulator_ + 1e-9) / step);
    int steps = 0;
    // With a step of 0.02 and at most 3 substeps, a first frame of 0.05 runs 2 steps and carries
    // 0.01 over. One of 0.1 is due 5, runs 3 and drops the rest. Comparing as a double also keeps
    // a huge count from overflowing the int.
    if (due > config_.maxSubsteps) {
        steps = config_.maxSubsteps;
        accumulator_ = 0;
    } else {
        steps = static_cast<int>(due);
        // The rounding allowance can grant a step slightly early, which would leave a tiny
        // negative remainder.
        accumulator_ = std::max(0.0, accumulator_ - steps * step);
    }
    // Frames without a step keep their queued forces for a later one.
    if (steps == 0) return;

    sync();
    for (int i = 0; i < steps; ++i) {
        if (i == 0) {
            // What was added since the last step acts during this one (Bullet clears forces after it).
            for (auto& b : bodies_) {
                if (b->inWorld && !b->isKinematic) {
                    btRigidBody& rb = *b->rb;
                    if (b->force != Vec3(0)) rb.applyCentralForce(toBt(b->force));
                    if (b->torque != Vec3(0)) rb.applyTorque(toBt(b->torque));
                    if (b->impulse != Vec3(0)) rb.applyCentralImpulse(toBt(b->impulse));
                    if (b->torqueImpulse != Vec3(0)) rb.applyTorqueImpulse(toBt(b->torqueImpulse));
                }
                // Cleared for every body, so what was queued on a kinematic one, or one outside
                // the world, is discarded rather than saved up.
                b->force = b->torque = b->impulse = b->torqueImpulse = Vec3(0);
            }
        }
        // Zero substeps tells Bullet to advance by exactly this time in one step, without an
        // accumulator of its own.
        world_->stepSimulation(btScalar(step), 0, btScalar(step));
        ++steps_;
    }
    // Set only after the steps, so a collider moved between its creation and its first step stays
    // static; syncStandalone reads this.
    for (auto& c : colliders_) c->steppedSincePlaced = true;
    writeBack();
}

void BulletPhysicsWorld::writeBack() {
    std::vector<BodyEntry*> moving;
    for (auto& b : bodies_) {
        if (b->inWorld && !b->isKinematic) moving.push_back(b.get());
    }
    // Parents before children, so that a child's pose is set after its parent has moved it.
    std::stable_sort(moving.begin(), moving.end(),
                     [](BodyEntry* a, BodyEntry* b) { return depthOf(a->body->node()) < depthOf(b->body->node()); });
    for (BodyEntry* b : moving) {
        // Bullet's pose is the node's pose times principal, so the inverse leads back to the node.
        // With principal a shift of (0, 1, 0) and an unrotated body at (0, 5, 0), the node goes to
        // (0, 4, 0).
        const btTransform t = b->rb->getWorldTransform() * b->principal.inverse();
        Node& node = b->body->node();
        node.setPosition(toVec3(t.getOrigin()));
        node.setRotation(toQuat(t.getRotation()));
    }
    // Recorded as the nodes read back, so that the next sync sees no move where there was none.
    for (BodyEntry* b : moving) {
        b->nodePosition = b->body->node().position();
        b->nodeRotation = b->body->node().rotation();
    }
}

// --- sync ---

void BulletPhysicsWorld::sync() {
    // Owners come first: this marks the bodies that gained or lost a collider as dirty before
    // syncBody visits them, and creates the objects that syncStandalone then checks.
    syncOwners();
    for (auto& b : bodies_) syncBody(*b);
    for (auto& c : colliders_) syncStandalone(*c);
}

}  // namespace arbook
