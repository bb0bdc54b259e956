#pragma once
// A camera: what part of the scene is seen, and from where, on the app's Screen.
//
// Convention: the world is left-handed (+X right, +Y up, +Z away from the viewer). The camera looks
// along its node's forward axis (+Z, Node::forward()), its node's +Y (Node::up()) is up on the screen
// and its node's +X is right on the screen. So a camera at the origin with no rotation sees the point
// (1, 0, 10) right of the screen centre. The node's scale does not matter.
//
// Screen points are pixels from the bottom-left corner of the Screen (x right, y up); the z of a
// screen point is the distance from the camera along its view direction (negative behind it).
// viewMatrix() and projectionMatrix() give the same mapping to a renderer (OpenGL clip space).

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/Ray.h"

namespace arbook {

class Camera : public Component {
public:
    // --- scene data ---
    bool orthographic = false;
    float fieldOfView = 60;      // vertical, in degrees, for a perspective camera (kept within 0.01..179.99)
    float orthographicSize = 5;  // half the height of the view, in world units, for an orthographic camera
    float nearClipPlane = 0.3f;  // distance of the near plane; rays start on it
    float farClipPlane = 1000;   // distance of the far plane
    int cullingMask = -1;        // bit i set: the camera draws render layer i (0..31); -1 draws all
    float depth = 0;             // draw order: cameras of lower depth draw first, higher ones on top

    // --- geometry (valid whenever the camera's node exists; uses the Screen's current size) ---
    // Width over height of the screen.
    float aspect() const;
    // The screen point of a world point; z is its distance along the view direction. A point behind
    // a perspective camera comes back mirrored through the centre, with z < 0.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The world point at screen point (x, y) that lies `screen.z` units in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    // The ray from the near plane through a screen point, with a unit direction.
    Ray screenPointToRay(const Vec2& screen) const;

    // The camera's own axes in world space (see the convention above).
    Vec3 viewDirection() const;
    Vec3 screenRight() const;
    Vec3 screenUp() const;

    // Whether this camera draws (and takes pointer rays for) render layer `layer`; false outside 0..31.
    bool drawsLayer(int layer) const;

    // World to eye space, and eye space to OpenGL clip space, for a renderer.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

    // Joins and leaves the app's Cameras.
    void onEnable() override;
    void onDisable() override;

private:
    // Half the width and height of the view at distance `z` in front of the camera.
    Vec2 halfExtentAt(float z) const;
    float tanHalfFov() const;
};

}  // namespace arbook
