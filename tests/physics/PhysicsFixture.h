#pragma once
// An app with the Bullet physics world installed, and helpers to build scenes of boxes.

#include <gtest/gtest.h>

#include "backends/bullet/InstallBulletPhysics.h"
#include "platform/App.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace arbook::test {

inline void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

class PhysicsTest : public ::testing::Test {
protected:
    App app;
    BulletPhysicsWorld& world = installBulletPhysics(app);

    // A node at `position` with a box collider of `size`.
    BoxCollider& box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1), Node* parent = nullptr) {
        Node& n = app.createNode(name, parent);
        n.setLocalPosition(position);
        auto& c = n.addComponent<BoxCollider>();
        c.size = size;
        return c;
    }
    // A static floor whose top face is y = 0.
    BoxCollider& floor() { return box("floor", {0, -0.5f, 0}, {40, 1, 40}); }
    // Runs `frames` frames of one physics step each.
    void steps(int frames) {
        for (int i = 0; i < frames; ++i) app.tick(world.fixedStep());
    }
};

}  // namespace arbook::test
