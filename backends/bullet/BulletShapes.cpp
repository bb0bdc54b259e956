#include "backends/bullet/BulletShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "backends/bullet/BulletConvert.h"

namespace arbook::bullet {

namespace {
// Bullet's usual margin; boxes smaller than five margins get a fifth of their smallest half size.
constexpr float kDefaultMargin = 0.04f;

bool near(float a, float b, float tolerance) { return std::abs(a - b) <= tolerance; }
}  // namespace

std::unique_ptr<btConvexInternalShape> makeShape(const WorldShape& shape) {
    if (shape.kind == WorldShape::Kind::Sphere) {
        return std::make_unique<btSphereShape>(std::max(shape.radius, kMinExtent));
    }
    const Vec3 half = glm::max(shape.halfExtents, Vec3(kMinExtent));
    auto box = std::make_unique<btBoxShape>(toBt(half));
    box->setMargin(std::min(kDefaultMargin, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

float shapeVolume(const WorldShape& shape) {
    if (shape.kind == WorldShape::Kind::Sphere) {
        return 4.0f / 3.0f * std::numbers::pi_v<float> * shape.radius * shape.radius * shape.radius;
    }
    return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
}

bool sameSize(const WorldShape& a, const WorldShape& b) {
    if (a.kind != b.kind) return false;
    auto close = [](float x, float y) { return near(x, y, 1e-5f * std::max({1.0f, std::abs(x), std::abs(y)})); };
    return close(a.radius, b.radius) && close(a.halfExtents.x, b.halfExtents.x) &&
           close(a.halfExtents.y, b.halfExtents.y) && close(a.halfExtents.z, b.halfExtents.z);
}

bool samePlace(const Vec3& pa, const Quat& ra, const Vec3& pb, const Quat& rb, float magnitude) {
    if (!(glm::length(pa - pb) <= 1e-5f * (1.0f + magnitude))) return false;
    // q and -q are the same rotation; the distance of the nearer one is about half the angle between.
    const glm::vec4 a(ra.x, ra.y, ra.z, ra.w);
    const glm::vec4 b(rb.x, rb.y, rb.z, rb.w);
    return std::min(glm::length(a - b), glm::length(a + b)) <= 1e-4f;
}

}  // namespace arbook::bullet
