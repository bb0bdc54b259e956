#pragma once
// A half-line in world space: an origin and a unit direction.

#include "platform/Math.h"

namespace arbook {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length when made by a camera; ray casts normalise it themselves

    // The point `distance` units along the ray.
    Vec3 pointAt(float distance) const { return origin + direction * distance; }
};

}  // namespace arbook
