/*
 * Checks the rotation conventions and vector helpers, and how nodes combine local and world
 * transforms under a parent. The Euler and geometry tests call free functions directly; the
 * fixture tests set local or world values on nodes in a small hierarchy and read the other side
 * back. Angles are given in degrees, and most expected results are simple quarter turns that can
 * be followed by hand.
 */
#include <gtest/gtest.h>

#include "platform/App.h"

using namespace arbook;

namespace {
// Compares each component within an absolute tolerance. Rotations are mostly checked by turning a
// vector and comparing that, because a quaternion and its negative are the same rotation and
// differ in every component.
void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}
}  // namespace

TEST(Euler, ConventionTurnsZThenXThenY) {
    // (90, 90, 0): X turns +Y onto +Z, then Y turns +Z onto +X.
    const Quat q = eulerDegrees({90, 90, 0});
    // The order matters here: turning about Y first would leave +Y where it is, and X would then
    // take it to +Z instead of +X.
    expectVec(q * Vec3(0, 1, 0), {1, 0, 0});
    // (0, 0, 90) then X 90: Z first takes +X to +Y, X then takes +Y to +Z.
    expectVec(eulerDegrees({90, 0, 90}) * Vec3(1, 0, 0), {0, 0, 1});
}

TEST(Euler, ReadBackIsInZeroTo360) {
    const struct {
        const char* name;
        Vec3 in;
        Vec3 out;
    } cases[] = {
        {"zero", {0, 0, 0}, {0, 0, 0}},
        {"negative small", {0, -0.5f, 0}, {0, 359.5f, 0}},
        {"just below 360", {0, 359.9f, 0}, {0, 359.9f, 0}},
        {"full turn", {0, 360, 0}, {0, 0, 0}},
        {"negative x", {-30, 0, 0}, {330, 0, 0}},
        {"mixed", {10, 20, 30}, {10, 20, 30}},
        {"past 360 z", {0, 0, 370}, {0, 0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 e = toEulerDegrees(eulerDegrees(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper bound is strict, so a full turn has to read back as 0 and not as 360.
            EXPECT_LT(e[i], 360.0f);
            // 359.99... and 0 are the same angle
            const float d = std::fmod(std::abs(e[i] - c.out[i]) + 180.0f, 360.0f) - 180.0f;
            // The shift by 180 before fmod and back after it wraps the difference: 359.999 becomes
            // 539.999, then 179.999, then -0.001, which passes as nearly equal.
            EXPECT_NEAR(d, 0.0f, 2e-3f) << "axis " << i << " got " << e[i];
        }
    }
}

TEST(Euler, GimbalLockReadsBackTheSameRotation) {
    // At an X angle of 90 the Y and Z turns share one axis, and just the difference of their
    // angles counts: (90, 30, 20) is the same rotation as (90, 10, 0). So the test compares the
    // rotation, not the angles.
    const Quat q = eulerDegrees({90, 30, 20});
    const Quat back = eulerDegrees(toEulerDegrees(q));
    expectVec(back * Vec3(1, 2, 3), q * Vec3(1, 2, 3), 1e-3f);
}

class TransformTest : public ::testing::Test {
protected:
    App app;
    // Members are initialised in the order declared, so app has to stay above the nodes it
    // creates, and parent above child.
    Node& parent = app.createNode("parent");
    Node& child = app.createNode("child", &parent);
};

TEST_F(TransformTest, WorldFromLocalUnderTurnedScaledParent) {
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalEulerAngles({0, 90, 0});  // +X -> -Z
    parent.setLocalScale({2, 2, 2});
    child.setLocalPosition({1, 0, 0});
    // Scale, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2) and
    // moves by (10, 0, 0).
    expectVec(child.position(), {10, 0, -2});
    expectVec(child.lossyScale(), {2, 2, 2});
    expectVec(child.eulerAngles(), {0, 90, 0});

    child.setPosition({10, 4, 0});
    // The way back undoes the parent in reverse: less its position, (0, 4, 0) remains, the turn
    // about Y leaves that alone, and the scale halves it.
    expectVec(child.localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, TurnInOwnFrameDiffersFromTurnAboutWorldAxis) {
    parent.setLocalEulerAngles({0, 0, 90});  // parent's X axis points along world +Y
    Node& a = app.createNode("a", &parent);
    Node& b = app.createNode("b", &parent);
    // Both nodes start with the same rotation from the parent, so the results differ through the
    // Space argument alone.
    a.rotate(Vec3(1, 0, 0), 90, Space::Self);   // about its own X = world +Y
    b.rotate(Vec3(1, 0, 0), 90, Space::World);  // about world +X
    // Own X (world +Y): the world Z axis goes to -X... follow a probe vector.
    expectVec(a.rotation() * Vec3(0, 0, 1), {1, 0, 0});
    // The parent's turn about Z leaves +Z alone, and the turn about world X then takes it to -Y.
    expectVec(b.rotation() * Vec3(0, 0, 1), {0, -1, 0});
    // Both turned about an axis through their own position: neither moved.
    expectVec(a.position(), {0, 0, 0});
}

TEST_F(TransformTest, RotateAroundMovesThePosition) {
    child.setPosition({2, 0, 0});
    child.rotateAround({1, 0, 0}, {0, 1, 0}, 90);
    // The child lies at (1, 0, 0) from the pivot; the turn takes that to (0, 0, -1), and adding
    // the pivot gives (1, 0, -1). Its own orientation turns along.
    expectVec(child.position(), {1, 0, -1});
    expectVec(child.eulerAngles(), {0, 90, 0});
}

TEST_F(TransformTest, TranslateSelfFollowsRotationNotScale) {
    child.setLocalEulerAngles({0, 90, 0});
    child.setLocalScale({5, 5, 5});
    child.translate({0, 0, 1}, Space::Self);
    // The step along the child's own Z turns to world +X but keeps its length of 1; with the scale
    // applied it would be 5.
    expectVec(child.position(), {1, 0, 0});
    child.translate({0, 0, 1}, Space::World);
    expectVec(child.position(), {1, 0, 1});
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalValues) {
    parent.setLocalPosition({0, 5, 0});
    parent.setLocalEulerAngles({0, 0, 45});
    parent.setLocalScale({2, 2, 2});
    Node& other = app.createNode("other");
    other.setLocalPosition({3, 0, 0});
    child.setLocalPosition({1, 0, 0});
    const Vec3 worldPos = child.position();
    const Quat worldRot = child.rotation();

    // With true the world pose is kept. The new parent has no scale or rotation of its own, so the
    // child's local values have to take over the old parent's 45 degree turn and scale of 2.
    ASSERT_TRUE(child.setParent(&other, true));
    expectVec(child.position(), worldPos);
    expectVec(child.rotation() * Vec3(1, 0, 0), worldRot * Vec3(1, 0, 0));
    expectVec(child.lossyScale(), {2, 2, 2});

    Node& third = app.createNode("third");
    third.setLocalPosition({0, 0, 7});
    const Vec3 local = child.localPosition();
    // With false the local values are kept and the world position changes; the third node is
    // neither turned nor scaled, so the child just gains its offset of 7 along Z.
    ASSERT_TRUE(child.setParent(&third, false));
    expectVec(child.localPosition(), local);
    expectVec(child.position(), local + Vec3(0, 0, 7));
}

TEST_F(TransformTest, ReparentIntoOwnSubtreeIsRefused) {
    // Accepting would make each node the other's ancestor. The refusal returns false and leaves
    // both parent links as they were.
    EXPECT_FALSE(parent.setParent(&child));
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_EQ(parent.parent(), nullptr);
}

TEST(Geometry, LengthDotCrossAndNormalize) {
    EXPECT_FLOAT_EQ(length(Vec2(3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(length(Vec3(2, 3, 6)), 7.0f);
    EXPECT_FLOAT_EQ(dot(Vec3(1, 2, 3), Vec3(4, -5, 6)), 12.0f);
    expectVec(cross(Vec3(1, 0, 0), Vec3(0, 1, 0)), {0, 0, 1});
    expectVec(normalize(Vec3(0, -3, 4)), {0, -0.6f, 0.8f});
    // A zero vector has no direction: it stays zero instead of turning into NaN.
    expectVec(normalize(Vec3(0, 0, 0)), {0, 0, 0});
}

TEST(Geometry, LookRotationTurnsForwardOntoTheDirectionKeepingUp) {
    const struct {
        const char* name;
        Vec3 forward;
        Vec3 up;
        Vec3 wantForward;
        Vec3 wantUp;
    } cases[] = {
        {"straight ahead", {0, 0, 5}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {"to the right", {2, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {"up and back", {0, 1, -1}, {0, 1, 0}, {0, 0.70710678f, -0.70710678f}, {0, 0.70710678f, 0.70710678f}},
        // Looking straight up or down, +Y cannot stay up: +Z takes its place.
        {"straight up", {0, 3, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}},
        {"straight down", {0, -1, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
        {"other up", {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}},
        {"along the up asked", {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The directions need not be unit vectors, and up is a wish: its part along forward is
        // removed. For "up and back", (0, 1, 0) loses (0, 0.5, -0.5), leaving (0, 0.5, 0.5), which
        // normalizes to the expected up.
        const Quat q = lookRotation(c.forward, c.up);
        expectVec(q * Vec3(0, 0, 1), c.wantForward);
        expectVec(q * Vec3(0, 1, 0), c.wantUp);
        // A quaternion that is not of unit length would not be a pure rotation.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    }
    // No direction, no turn.
    const Quat none = lookRotation(Vec3(0, 0, 0));
    expectVec(none * Vec3(1, 2, 3), {1, 2, 3});
}
