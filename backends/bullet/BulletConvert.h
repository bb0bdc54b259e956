/*
 * Overloads of toBt build Bullet values, whole poses included, while toVec3 and toQuat read them
 * back one part at a time.
 */
#pragma once
// Conversions between the runtime's math types and Bullet's.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/Math.h"

namespace arbook::bullet {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(const Vec3& position, const Quat& rotation) { return btTransform(toBt(rotation), toBt(position)); }

inline Vec3 toVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Quat takes w first, while btQuaternion takes it last, as in toBt above.
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace arbook::bullet
