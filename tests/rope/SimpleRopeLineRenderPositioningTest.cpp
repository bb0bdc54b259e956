// The rope between two nodes, headless: its two points follow both nodes every frame.

#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/physics/LineRenderer.h"
#include "shell/SimpleRopeLineRenderPositioning.h"

namespace arbook {
namespace {

// One node, Holder, carries both the line and the rope, and the other, Hook, is the rope's far
// end. Point 0 of the line belongs to Holder and point 1 to Hook.
class RopeTest : public ::testing::Test {
protected:
    RopeTest() {
        holder.setPosition({1, 2, 3});
        target.setPosition({-4, 0, 5});
        line = &holder.addComponent<LineRenderer>();
        rope = &holder.addComponent<SimpleRopeLineRenderPositioning>();
        rope->LineRenderer = line;
        rope->LineRenderStartTarget = &target;
    }

    // Must stay above the two nodes: members are initialised in the order of declaration, and both
    // nodes are created by calling app.
    App app;
    Node& holder = app.createNode("Holder");
    Node& target = app.createNode("Hook");
    LineRenderer* line = nullptr;
    SimpleRopeLineRenderPositioning* rope = nullptr;
};

TEST_F(RopeTest, PointsFollowBothNodesEveryFrame) {
    app.tick(1.0 / 60);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->positions[0], Vec3(1, 2, 3));
    EXPECT_EQ(line->positions[1], Vec3(-4, 0, 5));
    holder.setPosition({0, 0, 0});
    target.setPosition({7, 7, 7});
    app.tick(1.0 / 60);
    EXPECT_EQ(line->positions[0], Vec3(0, 0, 0));
    EXPECT_EQ(line->positions[1], Vec3(7, 7, 7));
}

TEST_F(RopeTest, LineInItsNodesOwnSpaceGetsThePointsInThatSpace) {
    line->useWorldSpace = false;
    // With Holder at (1, 2, 3) and scaled by 2, Hook at (-4, 0, 5) becomes the local point (-2.5,
    // -1, 1); worldPosition turns it back, for x as 1 + 2 * -2.5 = -4. That way there and back may
    // round, hence the tolerance for the far point.
    holder.setLocalScale({2, 2, 2});
    app.tick(1.0 / 60);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->worldPosition(0), Vec3(1, 2, 3));
    const Vec3 far = line->worldPosition(1);
    EXPECT_NEAR(far.x, -4, 1e-5f);
    EXPECT_NEAR(far.y, 0, 1e-5f);
    EXPECT_NEAR(far.z, 5, 1e-5f);
}

TEST_F(RopeTest, MissingTargetOrLineIsLoggedOnceAndNothingElseHappens) {
    const struct {
        const char* name;
        bool dropLine;
        const char* missing;
    } cases[] = {{"no target", false, "LineRenderStartTarget"}, {"no line", true, "no LineRenderer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App other;
        Node& n = other.createNode("Holder");
        auto& l = n.addComponent<LineRenderer>();
        l.positions = {{9, 9, 9}};
        auto& r = n.addComponent<SimpleRopeLineRenderPositioning>();
        // Without this the node still has a LineRenderer component, so the row also shows that the
        // rope does not pick one up from its node by itself. The target is unset in both rows, yet
        // the second still expects a single error, the one about the line.
        if (!c.dropLine) r.LineRenderer = &l;
        // Several frames, since an error repeated every frame would count 3 here instead of 1.
        for (int i = 0; i < 3; ++i) other.tick(1.0 / 60);
        int errors = 0;
        for (const LogLine& line : other.log().lines()) errors += line.level == LogLevel::Error;
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(other.log().contains(c.missing, LogLevel::Error));
        ASSERT_EQ(l.positionCount(), 1);  // untouched
        EXPECT_EQ(l.positions[0], Vec3(9, 9, 9));
    }
}

}  // namespace
}  // namespace arbook
