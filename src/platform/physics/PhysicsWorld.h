#pragma once
// The 3D physics of an app: colliders, rigid bodies, a fixed-step simulation and ray casts, as a
// service (app.services().find<PhysicsWorld>()). backends/bullet provides it (installBulletPhysics).
//
// Colliders and rigid bodies register themselves while they are enabled and on active nodes. A
// collider belongs to the nearest such rigid body on its node or above it and moves with it;
// colliders without a rigid body are static, and become kinematic (pushing bodies they touch) once
// their nodes are seen moving. Trigger colliders (Collider::isTrigger) take no part in the
// simulation at all: nothing collides with them, but ray casts hit them unless asked not to.
//
// Ray casts see the colliders where their nodes are at the moment of the cast, whatever moved them
// since the last physics step. They skip colliders on the "Ignore Raycast" layer (render layer 2)
// unless the layer mask asks for it, and disabled colliders or colliders on inactive nodes always.
//
// Reading the top face of a die: give each face a small trigger box child that sticks out a little
// beyond the die's own collider; a ray from above then meets the face that points up first, and the
// faces do not change how the die rolls. (Putting the die's own collider on layer 2 works as well.)

#include <limits>
#include <optional>
#include <vector>

#include "platform/Math.h"
#include "platform/physics/Ray.h"
#include "platform/physics/RaycastHit.h"

namespace arbook {

class App;
class Collider;
class Rigidbody;

// How addForce and addTorque act.
enum class ForceMode {
    Force,    // a force (torque) applied during the next physics step: the change of velocity depends on the step
    Impulse,  // a change of momentum (angular momentum), applied whole at the next physics step
};

// Whether a ray cast hits trigger colliders.
enum class TriggerQuery { Collide, Ignore };

inline constexpr int kIgnoreRaycastLayer = 2;
// Every layer but "Ignore Raycast".
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
// No limit on a ray's length (casts stop at kMaxRayDistance).
inline constexpr float kRayInfinity = std::numeric_limits<float>::infinity();
// The longest ray cast; longer rays, and infinite ones, are cut to this length.
inline constexpr float kMaxRayDistance = 1e6f;

class PhysicsWorld {
public:
    PhysicsWorld() = default;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    virtual ~PhysicsWorld() = default;

    // The app's physics world, or nullptr when none was installed.
    static PhysicsWorld* find(App& app);

    // --- simulation ---
    // Advances the simulation by one frame of `frameSeconds`: as many fixed steps as are due (at
    // most maxSubsteps(); the time beyond that is dropped), then the rigid bodies' poses are written
    // to their nodes. Called from FramePhase::Physics.
    virtual void simulate(double frameSeconds) = 0;
    // Length of one fixed step, in seconds.
    virtual double fixedStep() const = 0;
    // Most fixed steps run in one frame.
    virtual int maxSubsteps() const = 0;
    // Acceleration of gravity, world units per second squared; (0, -9.81, 0) unless set.
    virtual Vec3 gravity() const = 0;
    virtual void setGravity(const Vec3& gravity) = 0;

    // --- ray casts ---
    // The nearest collider along `ray` within `maxDistance` whose node's layer is in `layerMask`.
    // A ray whose origin lies inside a collider does not hit that collider. Nothing for a zero or
    // non-finite direction or origin, or a distance that is not above 0.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kRayInfinity,
                                      int layerMask = kDefaultRaycastLayers,
                                      TriggerQuery triggers = TriggerQuery::Collide);
    // Every collider along the ray, nearest first (same rules as raycast).
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kRayInfinity,
                                       int layerMask = kDefaultRaycastLayers,
                                       TriggerQuery triggers = TriggerQuery::Collide);

    // Whether a ray cast with `layerMask` and `triggers` may hit `collider` (its node's layer is in
    // the mask; a trigger only when triggers collide). Backends ask it of each collider they find.
    static bool castMayHit(const Collider& collider, int layerMask, TriggerQuery triggers);

    // --- called by Collider and Rigidbody only ---
    virtual void addCollider(Collider& collider) = 0;
    virtual void removeCollider(Collider& collider) = 0;
    virtual void addBody(Rigidbody& body) = 0;
    virtual void removeBody(Rigidbody& body) = 0;
    virtual void addForce(Rigidbody& body, const Vec3& force, ForceMode mode) = 0;
    virtual void addTorque(Rigidbody& body, const Vec3& torque, ForceMode mode) = 0;
    virtual Vec3 velocity(const Rigidbody& body) const = 0;
    virtual void setVelocity(Rigidbody& body, const Vec3& velocity) = 0;
    virtual Vec3 angularVelocity(const Rigidbody& body) const = 0;
    virtual void setAngularVelocity(Rigidbody& body, const Vec3& velocity) = 0;
    virtual bool isSleeping(const Rigidbody& body) const = 0;
    virtual void wakeUp(Rigidbody& body) = 0;
    virtual void sleep(Rigidbody& body) = 0;

protected:
    // Every hit along the segment from `origin`, `direction` (unit) times `length`, whose collider
    // passes castMayHit, in any order; distances measured from `origin`.
    virtual std::vector<RaycastHit> castRay(const Vec3& origin, const Vec3& direction, float length, int layerMask,
                                            TriggerQuery triggers) = 0;
};

}  // namespace arbook
