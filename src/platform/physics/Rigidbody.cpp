/*
 * Forwards forces, velocities and sleep requests to the physics world and keeps no motion state of
 * its own. The link to the world lasts from onEnable() to onDisable(). Without it, the setters do
 * nothing, velocities read as zero and the body reports that it is not sleeping.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/App.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Rigidbody) {
    type.about(
        "a rigid body: its node is moved by the physics simulation, under gravity, forces, torques and "
        "collisions");
    type.field("mass", &Rigidbody::mass, "positive; values below 1e-7 are taken as 1e-7")
        .field("drag", &Rigidbody::drag,
               "without other forces the velocity decays as e^(-drag * t); below 0 is 0")
        .field("angularDrag", &Rigidbody::angularDrag, "the same for the angular velocity")
        .field("useGravity", &Rigidbody::useGravity, "gravity pulls the body")
        .field("isKinematic", &Rigidbody::isKinematic,
               "follows its node instead of being simulated; forces do nothing");
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (world_) world_->addForce(*this, force, mode);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (world_) world_->addTorque(*this, torque, mode);
}

Vec3 Rigidbody::velocity() const { return world_ ? world_->velocity(*this) : Vec3(0); }

void Rigidbody::setVelocity(const Vec3& v) {
    if (world_) world_->setVelocity(*this, v);
}

Vec3 Rigidbody::angularVelocity() const { return world_ ? world_->angularVelocity(*this) : Vec3(0); }

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (world_) world_->setAngularVelocity(*this, w);
}

bool Rigidbody::isSleeping() const { return world_ && world_->isSleeping(*this); }

void Rigidbody::wakeUp() {
    if (world_) world_->wakeUp(*this);
}

void Rigidbody::sleep() {
    if (world_) world_->sleep(*this);
}

void Rigidbody::onEnable() {
    world_ = PhysicsWorld::find(app());
    if (!world_) {
        // The component stays enabled after this error; the null world_ turns its later calls,
        // onDisable() included, into no-ops.
        log().error("Rigidbody on \"" + node().path() + "\": the app has no physics world, so it is not simulated");
        return;
    }
    world_->addBody(*this);
}

void Rigidbody::onDisable() {
    // The body must leave the world before the pointer is cleared, since the removal goes through
    // that pointer. Clearing it makes inWorld() false and lets the next onEnable() look the world
    // up afresh.
    if (world_) world_->removeBody(*this);
    world_ = nullptr;
}

}  // namespace arbook
