// A die thrown onto a table comes to rest and its top face is read by a ray from above, the way the
// dice lesson uses the physics: six small trigger boxes, one on each face, stick out a little beyond
// the die's own collider, so that a downward ray meets the face pointing up first, while the
// simulation ignores them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsFixture.h"

using namespace arbook;
using arbook::test::PhysicsTest;

namespace {

struct Face {
    int number;
    Vec3 outward;  // in the die's own space
};
// Opposite faces add up to 7.
const Face kFaces[] = {{1, {0, 1, 0}}, {6, {0, -1, 0}}, {2, {1, 0, 0}}, {5, {-1, 0, 0}}, {3, {0, 0, 1}}, {4, {0, 0, -1}}};

class DieTest : public PhysicsTest {
protected:
    DieTest() {
        floor();
        Node& n = app.createNode("die");
        n.setLocalPosition({0, 3, 0});
        n.setLocalEulerAngles({10, 20, 30});
        n.addComponent<BoxCollider>();  // the die itself, edge 1
        die = &n.addComponent<Rigidbody>();  // mass 1
        for (const Face& f : kFaces) {
            Node& faceNode = app.createNode(std::to_string(f.number), &n);
            faceNode.setTag("Dice");
            faceNode.setLocalPosition(f.outward * 0.5f);
            auto& c = faceNode.addComponent<BoxCollider>();
            c.isTrigger = true;
            // 0.8 across, 0.04 thick: 0.02 outside the die.
            c.size = glm::abs(f.outward) * 0.04f + (Vec3(1) - glm::abs(f.outward)) * 0.8f;
        }
    }

    // The face whose outward axis points most nearly up, from the die's orientation alone.
    int faceUpByOrientation() const {
        int best = -1;
        float bestUp = -2;
        for (const Face& f : kFaces) {
            const float up = (die->node().rotation() * f.outward).y;
            if (up > bestUp) {
                bestUp = up;
                best = f.number;
            }
        }
        return best;
    }

    // A probe above the die casts straight down, 100 units, against all but the ignore layer.
    int faceUpByRay() {
        const Vec3 above = die->node().position() + Vec3(0, 2, 0);
        auto hit = world.raycast({above, {0, -1, 0}}, 100);
        if (!hit || hit->node->tag() != "Dice") return -1;
        return std::stoi(hit->node->name());
    }

    Rigidbody* die = nullptr;
};

TEST_F(DieTest, ThrownDieFallsTumblesComesToRestAndShowsItsTopFace) {
    const struct {
        const char* name;
        float lift;
        Vec3 torque;
    } throws[] = {
        {"spin about x", 300, {60, 0, 0}},
        {"spin about z", 250, {0, 10, -70}},
        {"mixed", 350, {45, -30, 50}},
        {"gentle", 100, {-25, 40, 15}},
    };
    for (const auto& t : throws) {
        SCOPED_TRACE(t.name);
        const float startY = die->node().position().y;
        const Quat startRotation = die->node().rotation();
        die->addForce({0, t.lift, 0});
        die->addTorque(t.torque);
        float highest = startY, lowest = startY, fastestTurn = 0, mostTurned = 0;
        int frames = 0;
        steps(1);
        while (!die->isSleeping() && frames < 1000) {
            steps(1);
            ++frames;
            const Vec3 p = die->node().position();
            highest = std::max(highest, p.y);
            lowest = std::min(lowest, p.y);
            fastestTurn = std::max(fastestTurn, glm::length(die->angularVelocity()));
            mostTurned = std::max(mostTurned, glm::degrees(glm::angle(glm::inverse(startRotation) * die->node().rotation())));
        }
        ASSERT_TRUE(die->isSleeping()) << "still moving after " << frames << " frames";
        EXPECT_LT(frames, 1000);
        EXPECT_GT(highest, startY + 0.1f) << "the throw lifts it";
        EXPECT_GT(fastestTurn, 2.0f) << "the torque spins it";
        EXPECT_GT(mostTurned, 45.0f) << "it tumbles";
        // At rest: velocities exactly zero (the rest test of the dice lesson), lying on a face.
        const Vec3 v = die->velocity(), w = die->angularVelocity();
        EXPECT_LT(glm::dot(v, v), 1e-10f);
        EXPECT_LT(glm::dot(w, w), 1e-10f);
        EXPECT_NEAR(die->node().position().y, 0.5f, 0.03f);
        EXPECT_LT(lowest, 0.55f);
        const int face = faceUpByRay();
        EXPECT_GE(face, 1);
        EXPECT_LE(face, 6);
        EXPECT_EQ(face, faceUpByOrientation());
    }
}

TEST_F(DieTest, TheFaceCollidersDoNotTouchTheTable) {
    // The die put down flat with face 6 below: the bottom face's box reaches 0.02 into the table,
    // yet the die lies on its own collider, not 0.02 higher.
    die->node().setPosition({0, 0.5f, 0});
    die->node().setRotation(kIdentityRotation);
    int frames = 0;
    while (!die->isSleeping() && frames < 500) {
        steps(1);
        ++frames;
    }
    ASSERT_TRUE(die->isSleeping());
    EXPECT_NEAR(die->node().position().y, 0.5f, 0.01f);
    EXPECT_EQ(faceUpByRay(), 1);
    // A cast that leaves out triggers sees the die's own top instead.
    auto hit = world.raycast({{0, 5, 0}, {0, -1, 0}}, 100, kDefaultRaycastLayers, TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "die");
    EXPECT_EQ(hit->rigidbody, die);
}

}  // namespace

// The dice lesson's small die thrown down hard (the lesson's throw force gives about -141 m/s) onto
// its thin board: the body moves 2.4 units a step, 24 times the board's thickness, so only a swept
// test keeps it from passing through.
TEST(SmallFastDie, StopsOnAThinBoardInsteadOfFallingThrough) {
    const struct {
        const char* name;
        float speed;
        Vec3 angles;
    } throws[] = {{"straight down", 141, {0, 0, 0}}, {"tilted", 141, {30, 10, 45}}, {"faster", 300, {5, 0, 0}}};
    for (const auto& t : throws) {
        SCOPED_TRACE(t.name);
        App app;
        BulletPhysicsWorld& world = installBulletPhysics(app);
        Node& board = app.createNode("board");
        board.setLocalPosition({0, -0.05f, 0});
        board.addComponent<BoxCollider>().size = {2, 0.1f, 2};
        Node& n = app.createNode("die");
        n.setLocalPosition({0, 1, 0});
        n.setLocalEulerAngles(t.angles);
        n.addComponent<BoxCollider>().size = Vec3(0.056f);
        Rigidbody& die = n.addComponent<Rigidbody>();
        die.mass = 0.01f;
        die.addForce({0, -t.speed * die.mass, 0}, ForceMode::Impulse);
        float lowest = 1;
        for (int i = 0; i < 120; ++i) {
            app.tick(world.fixedStep());
            lowest = std::min(lowest, n.position().y);
        }
        EXPECT_GT(lowest, -0.01f) << "the die went into or through the board";
        EXPECT_NEAR(n.position().y, 0.028f, 0.03f);
    }
}
