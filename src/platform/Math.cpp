#include "platform/Math.h"

#include <algorithm>
#include <cmath>

namespace arbook {

Quat eulerDegrees(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

float wrapDegrees(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // fmod of a tiny negative number plus 360 rounds to 360 in float.
    if (w >= 360.0f || w == 0.0f) w = 0.0f;  // also turns -0 into 0
    return w;
}

Vec3 toEulerDegrees(const Quat& rotation) {
    // M = Ry * Rx * Rz; glm is column-major, so m[c][r] is row r, column c.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0;
    float z = 0;
    if (std::abs(sx) < 0.9999995f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: Y and Z turn about the same axis; put it all on Y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Quat angleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len <= 0) return kIdentityRotation;
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Vec3 normalize(const Vec3& v) {
    const float n = glm::length(v);
    return n > 0 ? v / n : Vec3(0, 0, 0);
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = normalize(forward);
    if (f == Vec3(0, 0, 0)) return kIdentityRotation;
    Vec3 u = normalize(up);
    if (u == Vec3(0, 0, 0) || std::abs(dot(f, u)) > 0.9999f) u = Vec3(0, 0, 1);
    if (std::abs(dot(f, u)) > 0.9999f) u = Vec3(0, 1, 0);  // forward along +Z and up along Z
    const Vec3 r = normalize(cross(u, f));
    return glm::quat_cast(glm::mat3(r, cross(f, r), f));
}

}  // namespace arbook
