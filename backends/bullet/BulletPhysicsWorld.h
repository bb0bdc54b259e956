#pragma once
// The physics world on Bullet (btDiscreteDynamicsWorld): see platform/physics/PhysicsWorld.h for
// what it does. installBulletPhysics() puts one into an app.
//
// How the scene maps onto Bullet:
// - a Rigidbody is a btRigidBody whose shape is a compound of its non-trigger colliders, placed at
//   their centre of mass (volumes share the mass); it is rebuilt when those colliders change;
// - a collider without a rigid body is a static btRigidBody, switched to kinematic once its node is
//   seen moving after it took part in a step (Bullet then puts it to rest again when it stops);
// - a trigger collider is a plain btCollisionObject that collides with nothing (its broadphase mask
//   is empty) and is found by ray casts only.
// Everything is brought up to date with the nodes (sync) before the steps of a frame and before
// every ray cast, so casts see the nodes where they are.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace arbook {

class BulletPhysicsWorld final : public PhysicsWorld {
public:
    struct Config {
        double fixedStep = 1.0 / 50.0;  // seconds per physics step
        int maxSubsteps = 3;            // most steps in one frame; the rest of a long frame is dropped
        Vec3 gravity{0, -9.81f, 0};
        float sleepLinearSpeed = 0.1f;   // a body slower than this (units/s) ...
        float sleepAngularSpeed = 0.2f;  // ... and turning slower than this (rad/s) for 2 s comes to rest
        float friction = 0.8f;           // of every collider; two of them in contact give 0.64
    };

    // An empty world; a step that is not positive and finite is taken as 1/50 s, fewer than one
    // substep as one.
    BulletPhysicsWorld();
    explicit BulletPhysicsWorld(const Config& config);
    // Takes every object out of Bullet's world before releasing it.
    ~BulletPhysicsWorld() override;

    // --- PhysicsWorld (see there) ---
    void simulate(double frameSeconds) override;
    double fixedStep() const override { return config_.fixedStep; }
    int maxSubsteps() const override { return config_.maxSubsteps; }
    Vec3 gravity() const override { return config_.gravity; }
    void setGravity(const Vec3& gravity) override;

    // Fixed steps run so far.
    std::uint64_t stepCount() const { return steps_; }
    // Whether the collider is simulated as a moving (kinematic) collider; false for static ones,
    // triggers and colliders of rigid bodies. For tests and diagnostics.
    bool isKinematicCollider(const Collider& collider) const;

    // --- registration and bodies (see PhysicsWorld) ---
    void addCollider(Collider& collider) override;
    void removeCollider(Collider& collider) override;
    void addBody(Rigidbody& body) override;
    void removeBody(Rigidbody& body) override;
    void addForce(Rigidbody& body, const Vec3& force, ForceMode mode) override;
    void addTorque(Rigidbody& body, const Vec3& torque, ForceMode mode) override;
    Vec3 velocity(const Rigidbody& body) const override;
    void setVelocity(Rigidbody& body, const Vec3& velocity) override;
    Vec3 angularVelocity(const Rigidbody& body) const override;
    void setAngularVelocity(Rigidbody& body, const Vec3& velocity) override;
    bool isSleeping(const Rigidbody& body) const override;
    void wakeUp(Rigidbody& body) override;
    void sleep(Rigidbody& body) override;

    // What is kept per collider and per rigid body (BulletEntries.h); public for the ray cast code.
    struct ColliderEntry;
    struct BodyEntry;

protected:
    std::vector<RaycastHit> castRay(const Vec3& origin, const Vec3& direction, float length, int layerMask,
                                    TriggerQuery triggers) override;

private:
    // Brings Bullet in line with the scene: owners, shapes, poses, body settings.
    void sync();
    void syncOwners();
    void syncBody(BodyEntry& body);
    void syncStandalone(ColliderEntry& entry);
    BodyEntry* ownerFor(const Collider& collider) const;
    void rebuild(BodyEntry& body);
    void applySettings(BodyEntry& body);
    void makeStandalone(ColliderEntry& entry);
    void dropStandalone(ColliderEntry& entry);
    void makeKinematic(ColliderEntry& entry);
    void writeBack();
    BodyEntry* entryOf(const Rigidbody& body) const;

    Config config_;
    std::unique_ptr<btDefaultCollisionConfiguration> collisionConfig_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    // In registration order, so that Bullet sees objects in the same order on every run.
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::unordered_map<const Collider*, ColliderEntry*> colliderIndex_;
    std::unordered_map<const Rigidbody*, BodyEntry*> bodyIndex_;

    double accumulator_ = 0;
    std::uint64_t steps_ = 0;
};

}  // namespace arbook
