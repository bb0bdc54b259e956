// The dice experiment on the Bullet physics world: throws tumble a real rigid body, it comes to rest,
// the probe's ray reads the face on top, and the counts fill until the table comes up.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "backends/bullet/InstallBulletPhysics.h"
#include "lessons/Lesson2_3_Dice/CheckFace.h"
#include "lessons/Lesson2_3_Dice/Lesson2_3_Dice.h"
#include "platform/App.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/Random.h"
#include "platform/ui/Text.h"

using namespace arbook;

namespace {

struct Face {
    int number;
    Vec3 outward;  // in the die's own space
};
// Opposite faces add up to seven, as on a common die, so the face on top also tells which one is
// below.
const Face kFaces[] = {{1, {0, 1, 0}}, {6, {0, -1, 0}}, {2, {1, 0, 0}}, {5, {-1, 0, 0}}, {3, {0, 0, 1}}, {4, {0, 0, -1}}};

// Builds the whole experiment: a floor, a unit die with a thin trigger box on each face, a probe
// aimed at the die, and the lesson with its panels and counters. The physics world is a member
// initialised before the constructor body runs, so it exists when the first collider is added.
// Tests that need a known result set force and torque to zero and turn the die by hand; the others
// rely on the seeded random source.
class DiceTest : public ::testing::Test {
protected:
    DiceTest() {
        // A fixed seed makes the random part of the throws repeat from run to run.
        app.services().provide<Random>(std::make_unique<Random>(7));
        Node& floorNode = app.createNode("Floor");
        // The floor box is 1 high, so a centre at -0.5 puts its top at y = 0.
        floorNode.setLocalPosition({0, -0.5f, 0});
        floorNode.addComponent<BoxCollider>().size = {40, 1, 40};
        // The die's start point, 0.028 above this node, is where a unit die lies on the floor.
        Node& place = app.createNode("Place");
        place.setLocalPosition({0, 0.5f - 0.028f, 0});
        Node& die = app.createNode("Dice", &place);
        die.addComponent<BoxCollider>();
        for (const Face& f : kFaces) {
            Node& faceNode = app.createNode(std::to_string(f.number), &die);
            faceNode.setTag("Dice");
            // Places the trigger's centre on the die's surface, half an edge from the middle.
            faceNode.setLocalPosition(f.outward * 0.5f);
            auto& c = faceNode.addComponent<BoxCollider>();
            // Triggers report hits without pushing back, so the face boxes don't disturb how the
            // die rolls.
            c.isTrigger = true;
            // Gives 0.04 along the outward axis and 0.8 along the other two; for face 2, which
            // points to +x, that is (0.04, 0.8, 0.8). Half the thickness sticks out 0.02 beyond
            // the die, so a ray from above meets the face's trigger before the die's own box.
            c.size = glm::abs(f.outward) * 0.04f + (Vec3(1) - glm::abs(f.outward)) * 0.8f;
        }
        Rigidbody& body = die.addComponent<Rigidbody>();
        Node& probe = app.createNode("Checker");
        CheckFace& checker = probe.addComponent<CheckFace>();
        checker.target = Ref<Node>(&die);
        checker.high = 2;

        Node& lessonNode = app.createNode("Lesson");
        // Kept inactive while the fields are filled in; otherwise the lesson could start with
        // references still unset.
        lessonNode.setActive(false);
        lesson = &lessonNode.addComponent<Lesson2_3_Dice>();
        lesson->canvasMain = Ref<Node>(&app.createNode("Main"));
        lesson->table = Ref<Node>(&app.createNode("Table"));
        for (int i = 0; i < 6; ++i) {
            lesson->resultText.emplace_back(&app.createNode("Count" + std::to_string(i + 1), lesson->table.get()).addComponent<Text>());
        }
        lesson->resultSumText = Ref<Text>(&app.createNode("Sum", lesson->table.get()).addComponent<Text>());
        // One counter per face, with number n at index n - 1.
        lesson->resultValue.assign(6, 0);
        lesson->dice = Ref<Rigidbody>(&body);
        lesson->checker = Ref<CheckFace>(&checker);
        lesson->F = 300;
        lesson->Tx = lesson->Ty = lesson->Tz = 60;
        lesson->isResetPosBeforeShake = true;
        lessonNode.setActive(true);  // Prepare: main panel, die at its start point
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app.tick(1.0 / 60);
    }
    // Throws and runs frames until the throw has been watched to its end; false if it never rests.
    bool throwAndSettle() {
        lesson->ShakeDice();
        frames(2);
        // Guards against a false success: if the throw never began, the flag would be down and the
        // loop below would end at once as if the die had come to rest.
        if (!lesson->isShacking) return false;
        // Gives up after 60 * 20 = 1200 frames, 20 simulated seconds, so a die that never rests
        // fails the test instead of hanging it.
        for (int i = 0; i < 60 * 20 && lesson->isShacking; ++i) frames(1);
        return !lesson->isShacking;
    }
    int total() const { return std::accumulate(lesson->resultValue.begin(), lesson->resultValue.end(), 0); }

    App app;
    BulletPhysicsWorld& world = installBulletPhysics(app);
    Lesson2_3_Dice* lesson = nullptr;
};

TEST_F(DiceTest, SeededThrowsAllComeToRestAreCountedAndFillTheTable) {
    int throws = 0;
    // The limit of 80 only keeps the loop finite. With a fair die, the chance that some face is
    // still missing after 80 throws is below 6 * (5/6)^80, about 3 in a million.
    while (!lesson->table->activeInHierarchy() && throws < 80) {
        ASSERT_TRUE(throwAndSettle()) << "throw " << throws + 1 << " never came to rest";
        ++throws;
        ASSERT_EQ(total(), throws) << "throw " << throws << " was not counted";
        // The table comes up exactly when every face has been counted.
        EXPECT_EQ(lesson->table->activeInHierarchy(), lesson->CheckResult()) << "throw " << throws;
        // Exactly one of the two panels is visible after each throw.
        EXPECT_NE(lesson->canvasMain->activeInHierarchy(), lesson->table->activeInHierarchy());
    }
    ASSERT_TRUE(lesson->table->activeInHierarchy()) << "six faces never all came up in " << throws << " throws";
    EXPECT_GE(throws, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_GT(lesson->resultValue[i], 0);
        EXPECT_EQ(lesson->resultText[i]->text, std::to_string(lesson->resultValue[i]));
    }
    EXPECT_EQ(lesson->resultSumValue, throws);
    EXPECT_EQ(lesson->resultSumText->text, std::to_string(throws));
    EXPECT_TRUE(app.log().contains("Dice Velocity => ", LogLevel::Info));
    EXPECT_TRUE(app.log().contains("Found an object - distance: ", LogLevel::Info));
}

TEST_F(DiceTest, AThrowAtRestWithThreeOnTopCountsThreeAndKeepsTheMainPanel) {
    // Without push or spin the die keeps the pose set below, so the face on top is known in
    // advance.
    lesson->F = 0;
    lesson->Tx = lesson->Ty = lesson->Tz = 0;
    lesson->dice->node().setLocalEulerAngles({-90, 0, 0});  // face 3 (+z) points up
    ASSERT_TRUE(throwAndSettle());
    EXPECT_EQ(lesson->resultValue, (std::vector<int>{0, 0, 1, 0, 0, 0}));
    EXPECT_TRUE(lesson->canvasMain->activeInHierarchy());
    EXPECT_FALSE(lesson->table->activeInHierarchy());
}

TEST_F(DiceTest, TheThrowThatFillsTheLastCounterShowsTheTableAtOnce) {
    lesson->F = 0;
    lesson->Tx = lesson->Ty = lesson->Tz = 0;
    // Only the counter of number 3 is still zero, so this throw completes the set. The sum becomes
    // 2 + 1 + 1 + 4 + 1 + 3 = 12.
    lesson->resultValue = {2, 1, 0, 4, 1, 3};
    lesson->dice->node().setLocalEulerAngles({-90, 0, 0});
    ASSERT_TRUE(throwAndSettle());
    EXPECT_TRUE(lesson->table->activeInHierarchy());
    EXPECT_FALSE(lesson->canvasMain->activeInHierarchy());
    const char* want[] = {"2", "1", "1", "4", "1", "3"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lesson->resultText[i]->text, want[i]);
    EXPECT_EQ(lesson->resultSumText->text, "12");

    lesson->DeleteData();
    EXPECT_EQ(lesson->resultValue, std::vector<int>(6, 0));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lesson->resultText[i]->text, "0");
    EXPECT_EQ(lesson->resultSumText->text, "0");
}

TEST_F(DiceTest, AThrowWhileOneIsWatchedIsDropped) {
    lesson->ShakeDice();
    // Lets the push take effect, so that the velocity read below already contains the first throw.
    frames(2);
    ASSERT_TRUE(lesson->isShacking);
    const Vec3 before = lesson->dice->velocity();
    lesson->ShakeDice();
    frames(1);
    // A second push would have added 300 * 0.02 = 6 units/s upwards at once.
    EXPECT_LT(lesson->dice->velocity().y, before.y + 1.0f);
    for (int i = 0; i < 60 * 20 && lesson->isShacking; ++i) frames(1);
    // Two calls, one count: the dropped throw isn't made up for later.
    EXPECT_EQ(total(), 1);
}

TEST_F(DiceTest, ARestWithNoFaceUnderTheProbeIsNotCounted) {
    lesson->F = 0;
    lesson->Tx = lesson->Ty = lesson->Tz = 0;
    lesson->checker->high = -5;  // under the floor: the ray meets nothing
    // The throw must still end although no face was read, or the next one would be blocked.
    ASSERT_TRUE(throwAndSettle());
    EXPECT_EQ(total(), 0);
    EXPECT_FALSE(lesson->table->activeInHierarchy());
}

TEST_F(DiceTest, ThrowStartsFromTheStartPointOnlyWhenAskedTo) {
    lesson->F = 0;
    lesson->Tx = lesson->Ty = lesson->Tz = 0;
    for (bool reset : {false, true}) {
        lesson->isResetPosBeforeShake = reset;
        // The position is relative to Place at height 0.472, so 0.028 puts the centre at 0.5 and
        // the die rests without a drop. Only x then shows whether the throw was moved to the start
        // point.
        lesson->dice->node().setLocalPosition({2, 0.028f, 0});  // lying on the floor, off the start point
        ASSERT_TRUE(throwAndSettle());
        EXPECT_NEAR(lesson->dice->node().localPosition().x, reset ? 0.0f : 2.0f, 0.01f) << reset;
    }
}

TEST_F(DiceTest, ADieThatLeavesItsBoardEndsTheThrowUncountedAndComesBack) {
    app.findPath("Floor")->destroy();  // nothing under the die once the throw lifts it: it falls for ever
    ASSERT_TRUE(throwAndSettle()) << "the throw is still watched";
    EXPECT_EQ(total(), 0);
    EXPECT_TRUE(app.log().contains("the die left its board; the throw is not counted", LogLevel::Error));
    // Back at the start height, so the next throw can begin from the board again.
    EXPECT_NEAR(lesson->dice->node().localPosition().y, 0.028f, 1e-4f);
    EXPECT_FALSE(lesson->isShacking);
}

TEST(DiceCheckResult, TrueOnlyWhenEveryFaceHasComeUp) {
    App app;
    auto& d = app.createNode("Lesson").addComponent<Lesson2_3_Dice>();
    // An empty list counts as complete because it contains no zero counter. One zero among higher
    // counts is enough to make the result false.
    const struct {
        std::vector<int> counts;
        bool want;
    } cases[] = {{{}, true}, {{1, 1, 1, 1, 1, 1}, true}, {{3, 0, 2, 1, 1, 1}, false}, {{0, 0, 0, 0, 0, 0}, false}};
    for (const auto& c : cases) {
        d.resultValue = c.counts;
        EXPECT_EQ(d.CheckResult(), c.want) << ::testing::PrintToString(c.counts);
    }
}

}  // namespace
