#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Camera.h"
#include "platform/physics/ColliderInput.h"
#include "platform/physics/ColliderPointerHandler.h"

using namespace arbook;
using arbook::test::PhysicsTest;

namespace {

// Writes "press A", "tap A", "over A" into a shared list.
class PointerRecorder : public Component, public ColliderPointerHandler {
public:
    PointerRecorder(std::vector<std::string>& events, std::string label) : events_(events), label_(std::move(label)) {}
    void onColliderPress() override {
        events_.push_back("press " + label_);
        if (onPress) onPress();
    }
    void onColliderTap() override { events_.push_back("tap " + label_); }
    void onColliderOver() override { events_.push_back("over " + label_); }
    std::function<void()> onPress;

private:
    std::vector<std::string>& events_;
    std::string label_;
};

// A camera at the origin looking along +Z; box A straight ahead, box B to the right of it.
class ColliderInputTest : public PhysicsTest {
protected:
    Camera& cam = app.createNode("camera").addComponent<Camera>();
    BoxCollider& a = box("A", {0, 0, 10});
    BoxCollider& b = box("B", {3, 0, 10});  // the camera's right is +X
    PointerRecorder& recA = a.node().addComponent<PointerRecorder>(events, "A");
    PointerRecorder& recB = b.node().addComponent<PointerRecorder>(events, "B");
    ColliderInput& input = ColliderInput::of(app);
    std::vector<std::string> events;

    Vec2 at(const BoxCollider& c) const { return Vec2(cam.worldToScreenPoint(c.node().position())); }
    static Vec2 nowhere() { return {540, 1900}; }  // on the screen, above both boxes

    void frame(Vec2 position, bool down, bool up) { input.update({position, true, down, up}); }
    std::vector<std::string> take() {
        auto out = events;
        events.clear();
        return out;
    }
};

using Events = std::vector<std::string>;

TEST_F(ColliderInputTest, BoxesAreWhereTheCameraSeesThem) {
    EXPECT_NEAR(at(a).x, 540, 1e-3f);
    EXPECT_GT(at(b).x, 540);
    EXPECT_EQ(input.pick(at(a))->collider, &a);
    EXPECT_EQ(input.pick(at(b))->collider, &b);
    EXPECT_FALSE(input.pick(nowhere()));
    EXPECT_FALSE(input.pick({-5, 960})) << "off the screen";
}

TEST_F(ColliderInputTest, PressAndReleaseOnTheSameColliderIsATap) {
    frame(at(a), true, false);
    EXPECT_EQ(take(), (Events{"press A", "over A"}));
    EXPECT_EQ(input.pressed(), &a);
    frame(at(a), false, true);
    EXPECT_EQ(take(), (Events{"tap A", "over A"}));
    EXPECT_EQ(input.pressed(), nullptr);
}

TEST_F(ColliderInputTest, ReleaseElsewhereIsNoTap) {
    const struct {
        const char* name;
        const BoxCollider* releaseOn;  // nullptr: over nothing
        Events onRelease;
    } cases[] = {
        {"on another collider", &b, {"over B"}},
        {"over nothing", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame(at(a), true, false);
        EXPECT_EQ(take(), (Events{"press A", "over A"}));
        frame(c.releaseOn ? at(*c.releaseOn) : nowhere(), false, true);
        EXPECT_EQ(take(), c.onRelease);
        EXPECT_EQ(input.pressed(), nullptr);
    }
    // Pressed on B, moved over A and back to B: still a tap on B.
    frame(at(b), true, false);
    frame(at(a), false, false);
    frame(at(b), false, true);
    EXPECT_EQ(take(), (Events{"press B", "over B", "over A", "tap B", "over B"}));
}

TEST_F(ColliderInputTest, DownAndUpInOneFrameArePressAndTap) {
    frame(at(b), true, true);
    EXPECT_EQ(take(), (Events{"press B", "tap B", "over B"}));
}

TEST_F(ColliderInputTest, OverComesEveryFrameTheRayHits) {
    frame(at(a), false, false);
    frame(at(a), false, false);
    frame(nowhere(), false, false);
    input.update({at(a), false, false, false});  // no pointer on the screen
    EXPECT_EQ(take(), (Events{"over A", "over A"}));
    EXPECT_EQ(input.over(), nullptr);
}

TEST_F(ColliderInputTest, ADisabledColliderGetsNothingButADisabledHandlerStillDoes) {
    a.setEnabled(false);
    frame(at(a), true, true);
    EXPECT_EQ(take(), Events{});
    a.setEnabled(true);
    recA.setEnabled(false);
    frame(at(a), true, true);
    EXPECT_EQ(take(), (Events{"press A", "tap A", "over A"}));
}

TEST_F(ColliderInputTest, TheCameraSeesOnlyItsLayersAndNeverTheIgnoreLayer) {
    a.node().setLayer(8);
    cam.cullingMask = 1 << 0;
    frame(at(a), true, true);
    EXPECT_EQ(take(), Events{});
    cam.cullingMask = (1 << 0) | (1 << 8);
    frame(at(a), true, true);
    EXPECT_EQ(take(), (Events{"press A", "tap A", "over A"}));
    a.node().setLayer(kIgnoreRaycastLayer);
    cam.cullingMask = -1;
    frame(at(a), true, true);
    EXPECT_EQ(take(), Events{});
}

TEST_F(ColliderInputTest, TheTopCameraThatHitsSomethingWins) {
    // A second camera far to the side, drawn on top, with its own box in front of it.
    Node& side = app.createNode("side camera");
    side.setLocalPosition({100, 0, 0});
    Camera& top = side.addComponent<Camera>();
    top.depth = 1;
    BoxCollider& c = box("C", {100, 0, 10});
    c.node().addComponent<PointerRecorder>(events, "C");
    frame(at(a), true, true);
    EXPECT_EQ(take(), (Events{"press C", "tap C", "over C"}));
    // Where the top camera sees nothing, the one below is asked.
    frame(at(b), true, true);
    EXPECT_EQ(take(), (Events{"press B", "tap B", "over B"}));
    // A pinned camera is the only one asked.
    input.setCamera(&cam);
    frame(at(a), true, true);
    EXPECT_EQ(take(), (Events{"press A", "tap A", "over A"}));
    input.setCamera(nullptr);
    EXPECT_EQ(input.camera(), nullptr);
}

TEST_F(ColliderInputTest, AHandlerThatDestroysItsNodeOnPressGetsNoTap) {
    const Vec2 where = at(a);
    recA.onPress = [this] { a.node().destroy(); };
    frame(where, true, true);
    EXPECT_EQ(take(), Events{"press A"});
    EXPECT_EQ(input.pressed(), nullptr);
    app.tick(0.02);  // the memory goes; the input holds nothing of it
    frame(where, true, true);
    EXPECT_EQ(take(), Events{});
}

TEST_F(ColliderInputTest, HandlersOnOtherNodesHearNothing) {
    // A handler on a child of A: the child has no collider of its own.
    Node& child = app.createNode("child", &a.node());
    child.addComponent<PointerRecorder>(events, "child");
    frame(at(a), true, true);
    EXPECT_EQ(take(), (Events{"press A", "tap A", "over A"}));
}

}  // namespace
