#pragma once
// Bullet shapes for collider shapes, and the tests that tell when a collider has really moved.

#include <memory>

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>

#include "platform/physics/Collider.h"

namespace arbook::bullet {

// The smallest half size or radius given to Bullet; a flat or zero collider is made this thin.
inline constexpr float kMinExtent = 1e-4f;

// A Bullet shape of the given size, centred on its own origin (the placement goes in a transform).
// Boxes keep Bullet's collision margin inside their size, and a small box gets a smaller margin.
std::unique_ptr<btConvexInternalShape> makeShape(const WorldShape& shape);

// Volume of the shape, for sharing a body's mass among its colliders.
float shapeVolume(const WorldShape& shape);

// Same size (within a part in 1e5).
bool sameSize(const WorldShape& a, const WorldShape& b);
// Same placement: positions within 1e-5 of (1 + magnitude), where `magnitude` is the size of the
// coordinates the positions were computed from (float noise grows with it); rotations within about
// 0.01 degrees.
bool samePlace(const Vec3& pa, const Quat& ra, const Vec3& pb, const Quat& rb, float magnitude);

}  // namespace arbook::bullet
