#pragma once
// A box collider: a box of `size` around `center`, along its node's axes.

#include "platform/physics/Collider.h"

namespace arbook {

class BoxCollider : public Collider {
public:
    // Scene data: full edge lengths in the node's own space (the sign is ignored).
    Vec3 size{1, 1, 1};

    WorldShape worldShape() const override;
};

}  // namespace arbook
