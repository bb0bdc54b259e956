// The UI wins over the colliders: a press on a UI element that lies over a collider goes to the UI
// only; the pointer beside the UI reaches the collider under it, through the app's real UI input and
// ray casts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Camera.h"
#include "platform/physics/ColliderInput.h"
#include "platform/physics/ColliderPointerBridge.h"
#include "platform/physics/ColliderPointerHandler.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIInput.h"

using namespace arbook;
using arbook::test::PhysicsTest;

namespace {

using Events = std::vector<std::string>;

// Writes "press A", "tap A", "over A" for a collider and "down P", "up P", "click P" for a UI element.
class WorldRecorder : public Component, public ColliderPointerHandler {
public:
    Events* out = nullptr;
    void onColliderPress() override { out->push_back("press " + node().name()); }
    void onColliderTap() override { out->push_back("tap " + node().name()); }
    void onColliderOver() override { out->push_back("over " + node().name()); }
};

class UiRecorder : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    Events* out = nullptr;
    void onPointerDown(const PointerEvent&) override { out->push_back("down " + node().name()); }
    void onPointerUp(const PointerEvent&) override { out->push_back("up " + node().name()); }
    void onPointerClick(const PointerEvent&) override { out->push_back("click " + node().name()); }
};

// A camera looking at two boxes side by side; a UI panel covers box A on the screen but not box B.
class ColliderPointerBridgeTest : public PhysicsTest {
protected:
    void SetUp() override {
        ColliderPointerBridge::install(app);
        box("A", {0, 0, 10}).node().addComponent<WorldRecorder>().out = &events;
        box("B", {-3, 0, 10}).node().addComponent<WorldRecorder>().out = &events;
        Node& canvas = app.createNode("Canvas");
        canvas.addComponent<Canvas>();
        Node& panel = app.createNode("P", &canvas);
        auto& rect = panel.addComponent<RectTransform>();
        rect.size = {200, 200};
        rect.anchoredPosition = RectTransform::parentFrameOf(panel).toLocal(screenOf("A"));
        panel.addComponent<Image>();
        panel.addComponent<UiRecorder>().out = &events;
        ASSERT_TRUE(RectTransform::frameOf(panel).contains(screenOf("A")));
        ASSERT_FALSE(RectTransform::frameOf(panel).contains(screenOf("B")));
    }
    Vec2 screenOf(const char* name) { return Vec2(cam.worldToScreenPoint(app.findPath(name)->position())); }
    Events frameAfter(const PointerSample& sample) {
        events.clear();
        app.service<UIInput>().feed(sample);
        app.tick(1.0 / 60);
        return events;
    }

    Camera& cam = app.createNode("camera").addComponent<Camera>();
    Events events;
};

TEST_F(ColliderPointerBridgeTest, APressOnTheUiOverAColliderGoesToTheUiOnly) {
    const Vec2 p = screenOf("A");
    EXPECT_EQ(frameAfter({p, true, false, true}), (Events{"down P"}));
    EXPECT_EQ(frameAfter({p, false, true, true}), (Events{"up P", "click P"}));
    EXPECT_EQ(ColliderInput::of(app).pressed(), nullptr);
    EXPECT_EQ(ColliderInput::of(app).over(), nullptr);
}

TEST_F(ColliderPointerBridgeTest, APressBesideTheUiReachesTheColliderUnderIt) {
    const Vec2 p = screenOf("B");
    EXPECT_EQ(frameAfter({p, true, false, true}), (Events{"press B", "over B"}));
    EXPECT_EQ(frameAfter({p, false, true, true}), (Events{"tap B", "over B"}));
    // The pointer then moves over the UI: the collider behind it is not over.
    EXPECT_EQ(frameAfter({screenOf("A"), false, false, true}), Events{});
}

TEST_F(ColliderPointerBridgeTest, APressThatWentDownOnTheUiTapsNoColliderWhereItComesUp) {
    EXPECT_EQ(frameAfter({screenOf("A"), true, false, true}), (Events{"down P"}));
    EXPECT_EQ(frameAfter({screenOf("B"), false, true, true}), (Events{"up P", "over B"}));
}

TEST(ColliderPointerRule, WhatTheUiTookNeverReachesTheColliders) {
    const struct {
        const char* name;
        WorldPointerSample sample;
        bool present, down, up;
    } cases[] = {
        {"press beside the UI", {{5, 6}, true, false, true, false, true, false}, true, true, false},
        {"press on the UI", {{5, 6}, true, true, true, false, true, true}, false, false, false},
        {"release of a press beside the UI, over the UI", {{5, 6}, true, true, false, true, false, false}, false, false, true},
        {"release of a press on the UI, beside it", {{5, 6}, true, false, false, true, false, true}, true, false, false},
        {"no pointer", {{5, 6}, false, false, false, false, false, false}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PointerState s = ColliderPointerBridge::colliderPointer(c.sample);
        EXPECT_EQ(s.position, Vec2(5, 6));
        EXPECT_EQ(s.present, c.present);
        EXPECT_EQ(s.down, c.down);
        EXPECT_EQ(s.up, c.up);
    }
}

}  // namespace
