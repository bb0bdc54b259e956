/*
 * Casts rays into a Bullet world and checks which colliders come back, in what order and at what
 * distance. The RaycastTest cases share one row of boxes and one ray, change a layer, flag or
 * transform, then compare the names that raycastAll reports. GoogleTest builds a new fixture for
 * each test, so those changes do not leak into the next. The scenes are cast into without a tick,
 * except in the rigid body test, which steps to compare casts before and after. The last test uses
 * a bare App with no physics world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

using namespace arbook;
using arbook::test::expectVec;
using arbook::test::PhysicsTest;

namespace {

// Three unit boxes on the +Z axis at 5, 10 and 15, and a ray along it from the origin.
class RaycastTest : public PhysicsTest {
protected:
    // Unit boxes reach 0.5 either side of their centres, so the ray enters the three at 4.5, 9.5
    // and 14.5. The expected distances below rest on these numbers.
    BoxCollider& near = box("near", {0, 0, 5});
    BoxCollider& middle = box("middle", {0, 0, 10});
    BoxCollider& far = box("far", {0, 0, 15});
    const Ray ray{{0, 0, 0}, {0, 0, 1}};

    // Keeps the order of raycastAll, so comparing the returned list checks the sorting as well as
    // the set of boxes hit.
    std::vector<std::string> namesHit(float maxDistance = kRayInfinity, int mask = kDefaultRaycastLayers,
                                      TriggerQuery triggers = TriggerQuery::Collide) {
        std::vector<std::string> out;
        for (const auto& h : world.raycastAll(ray, maxDistance, mask, triggers)) out.push_back(h.node->name());
        return out;
    }
};

TEST_F(RaycastTest, HitsComeNearestFirstWithPointNormalAndDistance) {
    // Made in a different order from their distance, so that the order is the cast's own.
    box("nearest", {0, 0, 2}, Vec3(0.5f));
    const auto hits = world.raycastAll(ray);
    // Must stop the test on a mismatch, because the loop indexes two arrays of four entries by hit
    // number.
    ASSERT_EQ(hits.size(), 4u);
    // The extra box has edge 0.5 and centre 2, so its front face is at 2 - 0.25 = 1.75, ahead of
    // the other three.
    const float want[] = {1.75f, 4.5f, 9.5f, 14.5f};
    const char* names[] = {"nearest", "near", "middle", "far"};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(hits[i].node->name(), names[i]);
        EXPECT_EQ(&hits[i].collider->node(), hits[i].node);
        EXPECT_EQ(hits[i].rigidbody, nullptr);
        EXPECT_NEAR(hits[i].distance, want[i], 1e-3f);
        expectVec(hits[i].point, {0, 0, want[i]}, 1e-3f);
        expectVec(hits[i].normal, {0, 0, -1}, 1e-3f);
    }
    auto first = world.raycast(ray);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->node->name(), "nearest");
}

TEST_F(RaycastTest, MaximumDistanceCutsTheRay) {
    const struct {
        float maxDistance;
        std::vector<std::string> hit;
    } cases[] = {
        {4.4f, {}},
        {4.6f, {"near"}},
        {9.6f, {"near", "middle"}},
        {kRayInfinity, {"near", "middle", "far"}},
        {0, {}},
        {-3, {}},
        {std::numeric_limits<float>::quiet_NaN(), {}},
    };
    // 4.4 ends just short of the front face at 4.5 and 4.6 just past it; likewise 9.6 passes 9.5.
    // Zero, negative and NaN lengths give an empty result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxDistance);
        EXPECT_EQ(namesHit(c.maxDistance), c.hit);
    }
}

TEST_F(RaycastTest, IgnoreRaycastLayerIsSkippedUnlessTheMaskAsksForIt) {
    near.node().setLayer(kIgnoreRaycastLayer);
    middle.node().setLayer(8);
    // The default mask leaves out kIgnoreRaycastLayer but includes layer 8. A mask of -1 has every
    // bit set, so it brings the ignored box back.
    EXPECT_EQ(namesHit(), (std::vector<std::string>{"middle", "far"}));
    EXPECT_EQ(world.raycast(ray)->node->name(), "middle");
    EXPECT_EQ(namesHit(kRayInfinity, -1), (std::vector<std::string>{"near", "middle", "far"}));
    EXPECT_EQ(namesHit(kRayInfinity, 1 << 8), (std::vector<std::string>{"middle"}));
    EXPECT_EQ(namesHit(kRayInfinity, 0), (std::vector<std::string>{}));
}

TEST_F(RaycastTest, DisabledCollidersAndInactiveNodesAreNotHit) {
    // One box is taken out through its component and the other through its node. Both ways, and
    // the destroy below, must show in the next cast without a tick.
    near.setEnabled(false);
    middle.node().setActive(false);
    EXPECT_FALSE(near.inWorld());
    EXPECT_EQ(namesHit(), (std::vector<std::string>{"far"}));
    near.setEnabled(true);
    middle.node().setActive(true);
    EXPECT_EQ(namesHit(), (std::vector<std::string>{"near", "middle", "far"}));
    far.node().destroy();
    EXPECT_EQ(namesHit(), (std::vector<std::string>{"near", "middle"}));
}

TEST_F(RaycastTest, TriggersAreHitUnlessTheCastIgnoresThem) {
    // Set after the collider was created, so the cast has to honour the flag's current value.
    middle.isTrigger = true;
    EXPECT_EQ(namesHit(), (std::vector<std::string>{"near", "middle", "far"}));
    EXPECT_EQ(namesHit(kRayInfinity, kDefaultRaycastLayers, TriggerQuery::Ignore),
              (std::vector<std::string>{"near", "far"}));
}

TEST_F(RaycastTest, CollidersAreFoundWhereTheirNodesAreNow) {
    EXPECT_NEAR(world.raycast(ray)->distance, 4.5f, 1e-3f);
    // Moved, grown through a scaled parent and turned, with no physics step in between.
    near.node().setLocalPosition({0, 0, 3});
    // The front face is now at 3 - 0.5 = 2.5.
    EXPECT_NEAR(world.raycast(ray)->distance, 2.5f, 1e-3f);
    Node& parent = app.createNode("scaled");
    parent.setLocalScale({1, 1, 4});
    // The parent's z scale of 4 stretches both offset and size: local z 0.25 puts the centre at 1,
    // and the half depth becomes 2.
    middle.node().setParent(&parent, false);
    middle.node().setLocalPosition({0, 0, 0.25f});  // world z from -1 to 3: the origin is inside it
    EXPECT_EQ(namesHit(), (std::vector<std::string>{"near", "far"}));
    middle.node().setLocalPosition({0, 0, 1.5f});  // world z from 4 to 8
    EXPECT_EQ(namesHit(), (std::vector<std::string>{"near", "middle", "far"}));
    // Index 1 is the middle box: its centre is at 1.5 * 4 = 6, so its front face is at 6 - 2 = 4,
    // behind the near box at 2.5.
    EXPECT_NEAR(world.raycastAll(ray)[1].distance, 4.0f, 1e-3f);
    // A box turned 45 degrees about Y shows its edge: half its diagonal from the centre.
    far.node().setLocalEulerAngles({0, 45, 0});
    EXPECT_NEAR(world.raycastAll(ray).back().distance, 15 - std::sqrt(0.5f), 1e-3f);
}

TEST_F(RaycastTest, ARayStartingInsideAColliderDoesNotHitIt) {
    const Ray inside{{0, 0, 10}, {0, 0, 1}};
    // The origin is the centre of the middle box and the near box lies behind it, which leaves the
    // far box at 14.5 - 10 = 4.5.
    const auto hits = world.raycastAll(inside);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node->name(), "far");
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
}

TEST_F(RaycastTest, SpheresScaleByTheirLargestAxis) {
    Node& n = app.createNode("ball");
    n.setLocalPosition({0, 0, -10});
    // The largest factor is on y, across the ray. Using the z factor's magnitude of 2 would give
    // radius 1 and distance 9 instead of 8.5.
    n.setLocalScale({1, 3, -2});
    auto& s = n.addComponent<SphereCollider>();
    s.radius = 0.5f;
    // Radius 0.5 * 3 = 1.5; seen from (0, 0, -20) along +Z.
    const auto hit = world.raycast({{0, 0, -20}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &s);
    EXPECT_NEAR(hit->distance, 8.5f, 1e-2f);
    expectVec(hit->normal, {0, 0, -1}, 1e-2f);
}

TEST_F(RaycastTest, DegenerateRaysHitNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(world.raycast({{0, 0, 0}, {0, 0, 0}}));
    EXPECT_FALSE(world.raycast({{nan, 0, 0}, {0, 0, 1}}));
    EXPECT_FALSE(world.raycast({{0, 0, 0}, {0, nan, 1}}));
    // A direction of any length is made a unit one: distances stay in world units.
    const auto hit = world.raycast({{0, 0, 0}, {0, 0, 7}}, 5);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

// Uses the base fixture, so the row of three boxes is not in this scene.
TEST_F(PhysicsTest, RaysTellTheCollidersOfOneRigidBodyApart) {
    // One body of two boxes side by side, the right one on layer 2; and a trigger child.
    Node& body = app.createNode("body");
    body.setLocalPosition({0, 5, 0});
    auto& rb = body.addComponent<Rigidbody>();
    // Without gravity the body stays at y = 5, so the same distances hold after the step.
    rb.useGravity = false;
    BoxCollider& left = box("left", {-1, 0, 0}, Vec3(1), &body);
    BoxCollider& right = box("right", {1, 0, 0}, Vec3(1), &body);
    right.node().setLayer(kIgnoreRaycastLayer);
    BoxCollider& mark = box("mark", {-1, 0.55f, 0}, {0.5f, 0.1f, 0.5f}, &body);
    mark.isTrigger = true;
    const Ray downLeft{{-1, 10, 0}, {0, -1, 0}};
    const Ray downRight{{1, 10, 0}, {0, -1, 0}};
    for (int frame = 0; frame < 2; ++frame) {  // before and after the first step
        SCOPED_TRACE(frame);
        auto hits = world.raycastAll(downLeft);
        // The mark's top is at 5 + 0.55 + 0.05 = 5.6 and the left box's at 5.5, so from y = 10 the
        // trigger comes first at 4.4 and the box second at 4.5.
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].collider, &mark);
        EXPECT_EQ(hits[0].rigidbody, &rb);
        EXPECT_EQ(hits[1].collider, &left);
        EXPECT_EQ(hits[1].rigidbody, &rb);
        EXPECT_NEAR(hits[1].distance, 4.5f, 1e-3f);
        // The mask is tested against each collider's own layer, not the body's: the right box is
        // skipped here although its sibling on the same body is hit.
        EXPECT_FALSE(world.raycast(downRight));
        auto all = world.raycast(downRight, kRayInfinity, -1);
        ASSERT_TRUE(all);
        EXPECT_EQ(all->collider, &right);
        steps(1);
    }
    EXPECT_EQ(left.attachedRigidbody(), &rb);
    EXPECT_EQ(mark.attachedRigidbody(), &rb);
}

// With no world installed, adding a collider logs an error instead of failing, and a Rigidbody can
// still be called: the force leaves its velocity at zero and it does not report sleeping.
TEST(PhysicsWithoutWorld, CollidersSayWhyNothingHitsThem) {
    App app;
    auto& c = app.createNode("lonely").addComponent<BoxCollider>();
    EXPECT_FALSE(c.inWorld());
    EXPECT_TRUE(app.log().contains("no physics world", LogLevel::Error));
    auto& rb = c.node().addComponent<Rigidbody>();
    rb.addForce({1, 0, 0});
    EXPECT_EQ(rb.velocity(), Vec3(0));
    EXPECT_FALSE(rb.isSleeping());
}

}  // namespace
