// Ray casts of BulletPhysicsWorld: Bullet's rayTest, with our own choice of what may be hit.

#include <btBulletCollisionCommon.h>

#include "backends/bullet/BulletConvert.h"
#include "backends/bullet/BulletEntries.h"
#include "backends/bullet/BulletPhysicsWorld.h"
#include "platform/Node.h"

namespace arbook {

namespace {

// Collects every hit along the ray. Bullet's own filter (broadphase groups) is not used: triggers
// collide with nothing in the simulation but must be found here, so the platform's rule of what a
// cast may hit (the layer mask and triggers) is asked per collider in addSingleResult.
class HitCollector final : public btCollisionWorld::RayResultCallback {
public:
    HitCollector(const Vec3& origin, const Vec3& direction, float length, int layerMask, TriggerQuery triggers,
                 std::vector<RaycastHit>& out)
        : origin_(origin), direction_(direction), length_(length), layerMask_(layerMask), triggers_(triggers), out_(out) {}

    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* obj = r.m_collisionObject;
        Collider* collider = nullptr;
        Rigidbody* body = nullptr;
        if (obj->getUserIndex() == kColliderObjectTag) {
            collider = static_cast<BulletPhysicsWorld::ColliderEntry*>(obj->getUserPointer())->collider;
            // A trigger below a rigid body moves with it, so the hit names that body.
            body = collider->attachedRigidbody();
        } else if (obj->getUserIndex() == kBodyObjectTag) {
            auto* b = static_cast<BulletPhysicsWorld::BodyEntry*>(obj->getUserPointer());
            // For a compound, Bullet passes the child's index as the triangle index; a body of one
            // collider holds that collider's shape itself.
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            if (obj->getCollisionShape() != b->compound.get()) child = 0;
            if (child >= 0 && child < static_cast<int>(b->parts.size()) && b->parts[child]) {
                collider = b->parts[child]->collider;
                body = b->body;
            }
        }
        // Keeping the closest fraction at 1 makes Bullet report every hit, not only nearer ones.
        if (!collider || !accepts(*collider)) return m_closestHitFraction;

        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = collider;
        hit.node = &collider->node();
        hit.rigidbody = body;
        hit.distance = static_cast<float>(r.m_hitFraction) * length_;
        hit.point = origin_ + direction_ * hit.distance;
        const Vec3 normal = bullet::toVec3(n);
        const float len = glm::length(normal);
        hit.normal = len > 0 ? normal / len : -direction_;
        out_.push_back(hit);
        return m_closestHitFraction;
    }

private:
    bool accepts(const Collider& c) const { return PhysicsWorld::castMayHit(c, layerMask_, triggers_); }

    Vec3 origin_;
    Vec3 direction_;
    float length_;
    int layerMask_;
    TriggerQuery triggers_;
    std::vector<RaycastHit>& out_;
};

}  // namespace

std::vector<RaycastHit> BulletPhysicsWorld::castRay(const Vec3& origin, const Vec3& direction, float length,
                                                    int layerMask, TriggerQuery triggers) {
    sync();
    std::vector<RaycastHit> hits;
    HitCollector collector(origin, direction, length, layerMask, triggers, hits);
    world_->rayTest(bullet::toBt(origin), bullet::toBt(origin + direction * length), collector);
    return hits;
}

}  // namespace arbook
