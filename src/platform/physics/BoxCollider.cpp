/*
 * Describes a box to the registry and places it in the world from its node's current transform,
 * computed afresh at each call.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(BoxCollider) {
    type.about("a box collider: a box of `size` around `center`, along its node's axes");
    type.base<Collider>().field("size", &BoxCollider::size, "the box's edge lengths along the node's axes");
}

WorldShape BoxCollider::worldShape() const {
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.position = node().transformPoint(center);
    s.rotation = node().rotation();
    // A mirrored node has negative scale, hence the absolute value: size 2 at scale -3 gives a
    // half extent of 3.
    s.halfExtents = glm::abs(size * node().lossyScale()) * 0.5f;
    s.radius = 0;
    return s;
}

}  // namespace arbook
