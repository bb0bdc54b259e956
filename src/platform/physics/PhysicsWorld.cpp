/*
 * Checks and normalises a ray, has the backend's castRay() find the hits, then filters and sorts
 * them, so a backend may return them in any order. raycast() takes the front of raycastAll(),
 * which keeps the two under the same rules. Layers and triggers are not tested again here:
 * castRay() must already have applied castMayHit().
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/App.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"

namespace arbook {

namespace {
// Whether `p` lies strictly inside the collider's shape; such a collider is not hit by a ray from p.
bool contains(const Collider& collider, const Vec3& p) {
    const WorldShape s = collider.worldShape();
    const Vec3 d = p - s.position;
    if (s.kind == WorldShape::Kind::Sphere) return glm::length(d) < s.radius;
    // Undoing the rotation puts the offset on the box's own axes, and abs folds both halves into
    // one comparison per axis. With a half extent of 1, -0.5 is inside but 1 is not, so an origin
    // exactly on the surface does not count as inside.
    const Vec3 local = glm::abs(glm::inverse(s.rotation) * d);
    return local.x < s.halfExtents.x && local.y < s.halfExtents.y && local.z < s.halfExtents.z;
}
}  // namespace

bool PhysicsWorld::castMayHit(const Collider& collider, int layerMask, TriggerQuery triggers) {
    if (collider.isTrigger && triggers == TriggerQuery::Ignore) return false;
    return layerInMask(collider.node().layer(), layerMask);
}

PhysicsWorld* PhysicsWorld::find(App& app) { return app.services().find<PhysicsWorld>(); }

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, int layerMask,
                                                TriggerQuery triggers) {
    std::vector<RaycastHit> all = raycastAll(ray, maxDistance, layerMask, triggers);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 TriggerQuery triggers) {
    // NaN fails the test, so it casts nothing; nor does a ray of no length.
    if (!(maxDistance > 0)) return {};
    const float length = std::min(maxDistance, kMaxRayDistance);
    const float dirLength = glm::length(ray.direction);
    // Written as a negation so that NaN is refused along with zero.
    if (!(dirLength > 0) || !std::isfinite(dirLength)) return {};
    const Vec3 o = ray.origin;
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z)) return {};
    // Dividing by the length keeps distances in world units: direction (0, 0, 2) is cast as (0, 0,
    // 1).
    std::vector<RaycastHit> hits = castRay(o, ray.direction / dirLength, length, layerMask, triggers);
    std::erase_if(hits, [length, o](const RaycastHit& h) {
        return !h.collider || h.distance > length || contains(*h.collider, o);
    });
    // Hits at equal distance keep the order the backend gave them.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace arbook
