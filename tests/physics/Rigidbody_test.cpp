/*
 * Drives rigid bodies through a Bullet world in fixed steps of 0.02 s and compares the result with
 * values worked out by hand. The tests set fields or call methods on a body, advance time with
 * steps or app.tick, then read the pose back from the node and the velocity from the body. The
 * later tests cover how bodies and colliders react to changes from outside the simulation: moved
 * nodes, resized shapes, sleep, disabling and bad input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

using namespace arbook;
using arbook::test::expectVec;
using arbook::test::PhysicsTest;

namespace {

class RigidbodyTest : public PhysicsTest {
protected:
    // A unit cube of mass 1 at `position`: inertia 1/6 about every axis.
    Rigidbody& cube(const std::string& name, const Vec3& position) {
        BoxCollider& c = box(name, position);
        return c.node().addComponent<Rigidbody>();
    }
};

TEST_F(RigidbodyTest, FallsUnderGravityOneFixedStepAtATime) {
    Rigidbody& body = cube("body", {0, 100, 0});
    steps(50);
    // Bullet integrates velocity first, then position: after n steps of dt the fall is
    // g dt^2 n (n + 1) / 2 and the speed g dt n.
    const double dt = 0.02, g = 9.81;
    // The fall is 9.81 * 0.0004 * 1275 = 5.003, so y ends near 94.997. The continuous formula g
    // t^2 / 2 gives 4.905, which is far outside the tolerance.
    EXPECT_NEAR(body.node().position().y, 100 - g * dt * dt * 50 * 51 / 2, 1e-3);
    EXPECT_NEAR(body.velocity().y, -g * dt * 50, 1e-3);
    EXPECT_NEAR(body.velocity().x, 0, 1e-6);
    EXPECT_EQ(world.stepCount(), 50u);
}

TEST_F(RigidbodyTest, FramesOfAnyLengthRunWholeStepsAndALongFrameIsCut) {
    cube("body", {0, 10, 0});
    // A frame of 1/60 s is shorter than a step, so some frames run no step and their time has to
    // carry over for the total to reach 50.
    for (int i = 0; i < 60; ++i) app.tick(1.0 / 60);
    EXPECT_EQ(world.stepCount(), 50u);  // one second
    app.tick(1.0 / 200);                // not enough for a step
    EXPECT_EQ(world.stepCount(), 50u);
    app.tick(1.0);  // a stall: three steps, the rest is dropped
    EXPECT_EQ(world.stepCount(), 53u);
    // Exactly one step here shows that the stall left no backlog to catch up on.
    app.tick(0.02);
    EXPECT_EQ(world.stepCount(), 54u);
    app.tick(-1);
    EXPECT_EQ(world.stepCount(), 54u);
}

TEST_F(RigidbodyTest, ForcesActOverOneStepAndImpulsesWhole) {
    Rigidbody& body = cube("body", {0, 0, 0});
    body.useGravity = false;
    body.mass = 2;
    steps(1);
    // With mass 2, a force of 10 over one step gives 10 / 2 * 0.02 = 0.1, while an impulse of 10
    // gives 10 / 2 = 5 whatever the step length.
    const struct {
        const char* name;
        ForceMode mode;
        float wantSpeed;
    } cases[] = {
        {"force: F / m * dt", ForceMode::Force, 10.0f / 2 * 0.02f},
        {"impulse: I / m", ForceMode::Impulse, 10.0f / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        body.setVelocity(Vec3(0));
        body.addForce({0, 10, 0}, c.mode);
        EXPECT_NEAR(body.velocity().y, 0, 1e-6) << "nothing before the step";
        app.tick(0.01);  // half a step: the force waits
        EXPECT_NEAR(body.velocity().y, 0, 1e-6);
        app.tick(0.01);
        EXPECT_NEAR(body.velocity().y, c.wantSpeed, 1e-4);
        steps(3);  // acts once only
        EXPECT_NEAR(body.velocity().y, c.wantSpeed, 1e-4);
    }
}

TEST_F(RigidbodyTest, TorqueTurnsByTheInertiaOfTheShape) {
    Rigidbody& body = cube("body", {0, 0, 0});
    body.useGravity = false;
    // Damping would pull the angular speeds below the exact values expected here.
    body.angularDrag = 0;
    body.addTorque({0, 1, 0});
    steps(1);
    // Unit cube, mass 1: inertia 1/6, so the angular speed is 6 * 1 * 0.02.
    expectVec(body.angularVelocity(), {0, 0.12f, 0}, 1e-4f);
    // An impulse has no time factor, so it adds 6 * 2 = 12 about x while the 0.12 about y remains.
    // One step at 12 rad/s turns the node by about 0.24 rad, above the 0.1 checked at the end.
    body.addTorque({2, 0, 0}, ForceMode::Impulse);
    steps(1);
    expectVec(body.angularVelocity(), {12, 0.12f, 0}, 2e-2f);
    // The node turns with it.
    EXPECT_GT(std::abs(glm::angle(body.node().rotation())), 0.1f);
}

TEST_F(RigidbodyTest, DragDecaysVelocityExponentially) {
    Rigidbody& body = cube("body", {0, 0, 0});
    body.useGravity = false;
    body.drag = 1;
    body.setVelocity({10, 0, 0});
    steps(50);
    // Fifty steps are one second, so the expected speed is 10 / e = 3.679. A plain factor of 1 -
    // 0.02 per step would give 3.642 and fail.
    EXPECT_NEAR(body.velocity().x, 10 * std::exp(-1.0f), 1e-3f);
}

TEST_F(RigidbodyTest, MovingTheNodeMovesTheBodyAndKeepsItsVelocity) {
    Rigidbody& body = cube("body", {0, 0, 0});
    body.useGravity = false;
    body.setVelocity({1, 0, 0});
    steps(1);
    // The new position replaces what the first step produced, and the next step adds 1 * 0.02 to
    // it, hence 5.02.
    body.node().setPosition({5, 5, 5});
    steps(1);
    expectVec(body.node().position(), {5.02f, 5, 5}, 1e-4f);
    expectVec(body.velocity(), {1, 0, 0}, 1e-4f);
}

TEST_F(RigidbodyTest, BodiesUnderMovedParentsFallInWorldSpace) {
    Node& parent = app.createNode("parent");
    parent.setLocalPosition({3, 0, 0});
    parent.setLocalEulerAngles({0, 0, 90});
    parent.setLocalScale(Vec3(2));
    Rigidbody& body = cube("body", {0, 10, 0});
    body.node().setParent(&parent, true);
    // Read after the reparenting, so the fall is measured from the pose the body has under its
    // rotated and scaled parent.
    const Vec3 start = body.node().position();
    steps(10);
    const Vec3 now = body.node().position();
    EXPECT_NEAR(now.x, start.x, 1e-4f);
    EXPECT_NEAR(now.z, start.z, 1e-4f);
    // The 55 is 10 * 11 / 2, a drop of about 0.216. If the parent's rotation or scale leaked into
    // the simulation, the body would drift along x or fall a different distance.
    EXPECT_NEAR(now.y, start.y - 9.81f * 0.02f * 0.02f * 55, 1e-3f);  // ten steps, as for a root
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirNodesAndIgnoreForces) {
    Rigidbody& body = cube("body", {0, 2, 0});
    body.isKinematic = true;
    body.addForce({0, 100, 0});
    body.setVelocity({0, 5, 0});
    steps(10);
    expectVec(body.node().position(), {0, 2, 0});
    // Moved by code, it pushes a resting cube out of the way.
    floor();
    Rigidbody& other = cube("other", {3, 0.5f, 0});
    steps(5);
    // The pusher moves 0.1 per step from x = -1 to 2.9. Its right face reaches the other cube's
    // left face at 2.5 when i is 30, and the remaining steps push that cube along.
    for (int i = 0; i < 40; ++i) {
        body.node().setPosition({-1 + 0.1f * static_cast<float>(i), 0.5f, 0});
        steps(1);
    }
    expectVec(body.node().position(), {2.9f, 0.5f, 0}, 1e-4f);
    EXPECT_GT(other.node().position().x, 3.2f);
}

TEST_F(RigidbodyTest, StaticCollidersTurnKinematicWhenSeenMoving) {
    BoxCollider& ground = floor();
    ground.node().setLocalPosition({0, -0.5f, 0});  // placed before any step: still static
    steps(1);
    EXPECT_FALSE(world.isKinematicCollider(ground));
    // A step has now seen the collider in its old place, so this change counts as movement and not
    // as initial placement.
    ground.node().setLocalPosition({0, -0.4f, 0});
    steps(1);
    EXPECT_TRUE(world.isKinematicCollider(ground));
    // The floor's top is half a unit above its centre, at 0.1, so a ray from y = 5 travels 4.9.
    EXPECT_NEAR(world.raycast({{0, 5, 0}, {0, -1, 0}})->distance, 4.9f, 1e-3f);
}

TEST_F(RigidbodyTest, AMovingStaticColliderWakesAndLiftsWhatRestsOnIt) {
    BoxCollider& ground = floor();
    Rigidbody& crate = cube("crate", {0, 0.5f, 0});
    // The limit of 500 steps, ten simulated seconds, turns a crate that never settles into a
    // failed assertion instead of an endless loop.
    int frames = 0;
    while (!crate.isSleeping() && frames++ < 500) steps(1);
    ASSERT_TRUE(crate.isSleeping());
    const float restY = crate.node().position().y;
    for (int i = 1; i <= 20; ++i) {
        // Twenty rises of 0.025 bring the floor's centre from -0.5 to 0, so the crate has to
        // settle 0.5 above restY.
        ground.node().setLocalPosition({0, -0.5f + 0.025f * static_cast<float>(i), 0});
        steps(1);
        EXPECT_FALSE(crate.isSleeping());
    }
    // Carried up at 1.25 units/s, it flies on a little when the floor stops, and lands on it.
    EXPECT_GT(crate.node().position().y, restY + 0.45f);
    frames = 0;
    while (!crate.isSleeping() && frames++ < 500) steps(1);
    EXPECT_NEAR(crate.node().position().y, restY + 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, ResizingABodysColliderRebuildsItsShape) {
    floor();
    Rigidbody& body = cube("body", {0, 0.5f, 0});
    BoxCollider& shape = *body.node().getComponent<BoxCollider>();
    int frames = 0;
    while (!body.isSleeping() && frames++ < 500) steps(1);
    ASSERT_TRUE(body.isSleeping());
    // The half height grows from 0.5 to 1 while the centre is still near 0.5, so the top is near
    // 1.5 and the ray travels about 8.5, with no step run in between.
    shape.size = Vec3(2);
    // At once for rays ...
    EXPECT_NEAR(world.raycast({{0, 10, 0}, {0, -1, 0}})->distance, 10 - (body.node().position().y + 1), 1e-2f);
    // ... and for the simulation: it wakes, is pushed out of the floor and rests on its new size.
    frames = 0;
    // One step has to run before the loop, because a body that still reports itself asleep would
    // end the loop before the new size had any effect.
    steps(1);
    while (!body.isSleeping() && frames++ < 500) steps(1);
    ASSERT_TRUE(body.isSleeping());
    EXPECT_NEAR(body.node().position().y, 1.0f, 0.03f);
}

TEST_F(RigidbodyTest, ABodyRestsOnTheFloorAtTheHeightOfItsShape) {
    floor();
    // The collider sits above the node's origin, so the node ends near y = 0, not 0.5.
    Node& n = app.createNode("offset");
    n.setLocalPosition({0, 2, 0});
    auto& c = n.addComponent<BoxCollider>();
    c.center = {0, 0.5f, 0};
    Rigidbody& body = n.addComponent<Rigidbody>();
    int frames = 0;
    while (!body.isSleeping() && frames < 500) {
        steps(1);
        ++frames;
    }
    EXPECT_TRUE(body.isSleeping());
    EXPECT_EQ(body.velocity(), Vec3(0));
    EXPECT_EQ(body.angularVelocity(), Vec3(0));
    EXPECT_NEAR(n.position().y, 0, 0.02f);
    EXPECT_NEAR(glm::angle(n.rotation()), 0, 1e-2f);
    // A force wakes it.
    body.addForce({0, 100, 0});
    // Checked before the next step, so addForce itself has to wake the body. A sleeping body would
    // not respond to the force.
    EXPECT_FALSE(body.isSleeping());
    steps(1);
    EXPECT_GT(body.velocity().y, 0);
}

TEST_F(RigidbodyTest, SleepAndWakeUpOnRequest) {
    Rigidbody& body = cube("body", {0, 5, 0});
    steps(2);
    body.sleep();
    EXPECT_TRUE(body.isSleeping());
    // Two steps of falling had given the body speed, so sleep has to clear it.
    EXPECT_EQ(body.velocity(), Vec3(0));
    const float y = body.node().position().y;
    steps(5);
    EXPECT_EQ(body.node().position().y, y);
    body.wakeUp();
    steps(5);
    EXPECT_LT(body.node().position().y, y);
}

TEST_F(RigidbodyTest, SwitchingABodyOffLeavesItsCollidersStatic) {
    Rigidbody& body = cube("body", {0, 5, 0});
    steps(1);
    body.setEnabled(false);
    EXPECT_FALSE(body.inWorld());
    const float y = body.node().position().y;
    steps(10);
    EXPECT_EQ(body.node().position().y, y);
    // The collider stays in the world without its body, so the ray still hits it but reports no
    // rigidbody.
    auto hit = world.raycast({{0, 10, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, nullptr);
    body.setEnabled(true);
    steps(10);
    EXPECT_LT(body.node().position().y, y);
}

TEST_F(RigidbodyTest, NonFiniteInputsAreIgnored) {
    Rigidbody& body = cube("body", {0, 5, 0});
    body.useGravity = false;
    const float inf = std::numeric_limits<float>::infinity();
    // Each call takes a different way in. One infinite or NaN value reaching the solver would
    // spread to the position and velocity checked below.
    body.addForce({inf, 0, 0});
    body.addTorque({0, std::nanf(""), 0});
    body.setVelocity({0, 0, inf});
    steps(2);
    expectVec(body.node().position(), {0, 5, 0});
    EXPECT_EQ(body.velocity(), Vec3(0));
}

TEST_F(RigidbodyTest, GravityCanBeChanged) {
    Rigidbody& body = cube("body", {0, 0, 0});
    world.setGravity({0, 0, 0});
    steps(5);
    expectVec(body.node().position(), {0, 0, 0});
    world.setGravity({1, 0, 0});
    steps(1);
    EXPECT_NEAR(body.velocity().x, 0.02f, 1e-5f);
    // World gravity is still 1 along x, so a velocity of exactly zero after the step shows that
    // the body's own flag shuts it out.
    body.useGravity = false;
    body.setVelocity(Vec3(0));
    steps(1);
    EXPECT_EQ(body.velocity(), Vec3(0));
}

}  // namespace
