#pragma once
// A sphere collider: a ball of `radius` around `center`.

#include "platform/physics/Collider.h"

namespace arbook {

class SphereCollider : public Collider {
public:
    // Scene data: radius in the node's own space (the sign is ignored); a non-uniform scale makes
    // it the largest of the scaled radii, the sphere stays round.
    float radius = 0.5f;

    WorldShape worldShape() const override;
};

}  // namespace arbook
