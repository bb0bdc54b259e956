#pragma once
// A rigid body: its node is moved by the physics simulation (PhysicsWorld), under gravity, forces,
// torques and collisions, and the node's pose is written back after every physics step. The shape is
// made of the non-trigger colliders on its node and on the nodes below it (down to another rigid
// body); their volumes share the mass, so the centre of mass and inertia follow the shape.
//
// The body is simulated while it is enabled and its node is active. Moving its node by code moves
// the body there (velocities are kept). A kinematic body is not moved by the simulation: it follows
// its node and pushes the bodies it meets.
//
// Units: world units, seconds; velocity in units per second, angular velocity in radians per second
// about world axes. Forces and impulses act at the centre of mass.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace arbook {

class Rigidbody : public Component {
public:
    // --- scene data (changes take effect at the next physics step) ---
    float mass = 1;            // positive; values below 1e-7 are taken as 1e-7
    float drag = 0;            // without other forces the velocity decays as e^(-drag * t); below 0 is 0
    float angularDrag = 0.05f; // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;  // follows its node instead of being simulated; forces do nothing

    // Adds a force (or, with ForceMode::Impulse, an impulse) that acts at the next physics step, in
    // world space. Ignored while the body is kinematic or not simulated. Wakes the body.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // The same for a torque (world axes).
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Velocities as of now; zero while the body is not simulated. Setting one wakes the body and is
    // ignored for a kinematic body.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    // A body comes to rest (sleeps) when it has moved very little for a while; its velocities are
    // then exactly zero until something wakes it (a force, a velocity, a collision, moving its node).
    bool isSleeping() const;
    void wakeUp();
    // Puts the body to rest now, with zero velocities.
    void sleep();

    // Whether the physics world simulates this body now.
    bool inWorld() const { return world_ != nullptr; }

    // Enter and leave the physics world (an error line when the app has none).
    void onEnable() override;
    void onDisable() override;

private:
    PhysicsWorld* world_ = nullptr;
};

}  // namespace arbook
