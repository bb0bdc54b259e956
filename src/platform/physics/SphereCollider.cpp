/*
 * Works out the collider's ball in world space from its node's transform at the moment of the
 * call; nothing is cached.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(SphereCollider) {
    type.about("a sphere collider: a ball of `radius` around `center`");
    type.base<Collider>().field("radius", &SphereCollider::radius,
                                "scene data: radius in the node's own space (the sign is ignored)");
}

WorldShape SphereCollider::worldShape() const {
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    s.position = node().transformPoint(center);
    s.rotation = node().rotation();
    const Vec3 scale = glm::abs(node().lossyScale());
    // Scale (1, -3, 2) with radius 0.5 gives 1.5: abs keeps a mirrored node from yielding a
    // negative radius.
    s.radius = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
    s.halfExtents = Vec3(s.radius);
    return s;
}

}  // namespace arbook
