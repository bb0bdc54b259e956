/*
 * Maps between world space and screen pixels, and builds matching matrices for a renderer. The
 * mappings rest on the node's rotated axes and on half the view's size, which grows with distance
 * for a perspective camera and is constant for an orthographic one. Nothing is cached, so a moved
 * node or resized screen counts at the next call. Enabling and disabling only enter and remove the
 * camera in the app's Cameras list.
 */
#include "platform/physics/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/physics/Cameras.h"
#include "platform/Screen.h"
#include "platform/physics/LayerMask.h"

namespace arbook {

ARBOOK_REGISTER(Camera) {
    type.field("orthographic", &Camera::orthographic)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("cullingMask", &Camera::cullingMask)
        .field("depth", &Camera::depth);
}

namespace {
// Keeps divisions by a distance or a size away from zero.
constexpr float kTiny = 1e-7f;

// Keeps the sign, so a point just behind the camera still counts as behind; even -0.0 becomes
// -kTiny.
float awayFromZero(float v) {
    if (std::abs(v) >= kTiny) return v;
    return std::signbit(v) ? -kTiny : kTiny;
}
}  // namespace

float Camera::aspect() const { return Screen::of(app()).aspect(); }

// Half the view's height at distance 1: a field of view of 90 degrees gives 1. A NaN or infinite
// angle is read as 60, and the clamp stops short of 180, where the tangent has no finite value.
float Camera::tanHalfFov() const {
    const float fov = std::clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.0f, 0.01f, 179.99f);
    return std::tan(glm::radians(fov) * 0.5f);
}

Vec3 Camera::viewDirection() const { return node().rotation() * Vec3(0, 0, 1); }
Vec3 Camera::screenRight() const { return node().rotation() * Vec3(1, 0, 0); }
Vec3 Camera::screenUp() const { return node().rotation() * Vec3(0, 1, 0); }

Vec2 Camera::halfExtentAt(float z) const {
    // A negative `z` gives negative extents in perspective, which is what mirrors points behind
    // the camera. An orthographic view ignores `z`.
    const float halfHeight = orthographic ? awayFromZero(orthographicSize) : awayFromZero(z) * tanHalfFov();
    return {halfHeight * aspect(), halfHeight};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Quat r = node().rotation();
    const Vec3 d = world - node().position();
    const float x = glm::dot(d, r * Vec3(1, 0, 0));
    const float y = glm::dot(d, r * Vec3(0, 1, 0));
    const float z = glm::dot(d, r * Vec3(0, 0, 1));
    const Screen& screen = Screen::of(app());
    const Vec2 half = halfExtentAt(z);
    const float w = static_cast<float>(screen.width());
    const float h = static_cast<float>(screen.height());
    // Dividing by the half extent gives -1..1 across the view, then pixels. With a 90 degree view
    // on an 800 by 600 screen, a point 1 right and 10 ahead has half.x 13.33, so x is 400 * 1.075
    // = 430 and y is 300.
    return {w * 0.5f * (1.0f + x / half.x), h * 0.5f * (1.0f + y / half.y), z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Screen& s = Screen::of(app());
    const float nx = screen.x / static_cast<float>(s.width()) * 2.0f - 1.0f;
    const float ny = screen.y / static_cast<float>(s.height()) * 2.0f - 1.0f;
    // Nothing is divided by the distance here, so perspective uses the raw z: at z 0 every screen
    // point gives the camera's own position.
    const Vec2 half = orthographic ? halfExtentAt(screen.z)
                                   : Vec2(screen.z * tanHalfFov() * aspect(), screen.z * tanHalfFov());
    return node().position() + screenRight() * (nx * half.x) + screenUp() * (ny * half.y) +
           viewDirection() * screen.z;
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Screen& s = Screen::of(app());
    const float nx = screen.x / static_cast<float>(s.width()) * 2.0f - 1.0f;
    const float ny = screen.y / static_cast<float>(s.height()) * 2.0f - 1.0f;
    const Vec3 fwd = viewDirection();
    const float nearZ = std::max(nearClipPlane, 0.0f);
    if (orthographic) {
        const Vec2 half = halfExtentAt(nearZ);
        return {node().position() + screenRight() * (nx * half.x) + screenUp() * (ny * half.y) + fwd * nearZ, fwd};
    }
    // Through the point at distance 1, then started where that line crosses the near plane.
    const float t = tanHalfFov();
    // This vector is exactly 1 long along the view direction, so scaling it by `nearZ` lands on
    // the near plane. It must be normalised only afterwards; a unit vector would start off-centre
    // rays short of that plane.
    const Vec3 through = screenRight() * (nx * t * aspect()) + screenUp() * (ny * t) + fwd;
    return {node().position() + through * nearZ, glm::normalize(through)};
}

bool Camera::drawsLayer(int layer) const { return layerInMask(layer, cullingMask); }

Mat4 Camera::viewMatrix() const {
    // OpenGL's eye space is right-handed (x right, y up, looking along -z): the camera's right, up and
    // view direction become its rows, the view direction negated.
    const Vec3 eye = node().position();
    const Vec3 right = screenRight(), up = screenUp(), forward = viewDirection();
    Mat4 view(1.0f);
    for (int col = 0; col < 3; ++col) {
        view[col][0] = right[col];
        view[col][1] = up[col];
        view[col][2] = -forward[col];
    }
    // Moves the eye to the origin: each entry is minus the eye's dot product with its row. The
    // third row is already negated, so its entry comes out positive.
    view[3][0] = -glm::dot(right, eye);
    view[3][1] = -glm::dot(up, eye);
    view[3][2] = glm::dot(forward, eye);
    return view;
}

Mat4 Camera::projectionMatrix() const {
    // Perspective depth needs a near distance above zero, so zero or less becomes kTiny, while
    // rays may start at the camera itself.
    const float nearZ = std::max(nearClipPlane, kTiny);
    const float farZ = std::max(farClipPlane, nearZ + kTiny);
    if (orthographic) {
        const Vec2 half = halfExtentAt(nearZ);
        return glm::ortho(-half.x, half.x, -half.y, half.y, nearZ, farZ);
    }
    // Turning the tangent back into an angle carries over the clamping and the fallback of
    // tanHalfFov(), so drawing and picking agree on the view.
    const float fov = 2.0f * std::atan(tanHalfFov());
    return glm::perspective(fov, aspect(), nearZ, farZ);
}

void Camera::onEnable() { Cameras::of(app()).add(*this); }

void Camera::onDisable() { Cameras::of(app()).remove(*this); }

}  // namespace arbook
