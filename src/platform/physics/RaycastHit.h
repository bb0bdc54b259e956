#pragma once
// One collider met by a ray cast.

#include "platform/Math.h"

namespace arbook {

class Collider;
class Node;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;    // the collider hit; valid while it lives (do not keep it across frames)
    Node* node = nullptr;            // the collider's node
    Rigidbody* rigidbody = nullptr;  // the rigid body that carries the collider, if any
    Vec3 point{0, 0, 0};             // where the ray meets the collider's surface, world space
    Vec3 normal{0, 1, 0};            // the surface's unit normal there, world space
    float distance = 0;              // from the ray's origin to `point`
};

}  // namespace arbook
