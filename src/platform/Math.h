#pragma once
// The runtime's math types. glm stays behind these names so that components see only arbook types.
//
// Euler convention: angles in degrees; a rotation (x, y, z) turns about Z first, then about X, then
// about Y, all about the parent's fixed axes (so q = qY * qX * qZ). Angles read back from a rotation
// lie in [0, 360).
//
// Space is left-handed: +X right, +Y up, +Z away from the viewer (Camera.h). Rotations are glm's
// quaternions unchanged, so a positive turn about Y takes +Z towards +X and one about X takes +Y
// towards +Z (seen along the axis from its positive end, a positive turn is clockwise).

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace arbook {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees (convention above).
Quat eulerDegrees(const Vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 toEulerDegrees(const Quat& rotation);
// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives no rotation).
Quat angleAxis(float degrees, const Vec3& axis);
// An angle mapped into [0, 360).
float wrapDegrees(float degrees);

// Vector geometry, so that components need nothing of glm's own.
inline float length(const Vec2& v) { return glm::length(v); }
inline float length(const Vec3& v) { return glm::length(v); }
inline float dot(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }
inline Vec3 cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }
// `v` at length 1; a zero vector stays zero rather than becoming NaN.
Vec3 normalize(const Vec3& v);
// The rotation that turns the forward axis (+Z) along `forward`, keeping `up` (default +Y) as up where
// it can: when `forward` lies along `up`, +Z serves as up instead. A zero `forward` gives no rotation.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

}  // namespace arbook
