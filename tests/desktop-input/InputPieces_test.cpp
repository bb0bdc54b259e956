// The parts of the desktop input that need no window: coordinate mapping, the mouse's touches and
// the event listener list.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "backends/sdl/MouseTouches.h"
#include "backends/sdl/SdlEventHub.h"
#include "backends/sdl/TouchIdPool.h"
#include "backends/sdl/WindowToScreen.h"
#include "platform/input/TouchInput.h"

namespace arbook {
namespace {

TEST(WindowToScreenTest, FlipsYAndScalesByTheRatioOfScreenToWindow) {
    struct Case {
        WindowToScreen m;
        Vec2 window, screen;
    };
    const Case cases[] = {
        {{200, 100, 200, 100}, {0, 0}, {0, 100}},       // top-left corner is the screen's top-left
        {{200, 100, 200, 100}, {200, 100}, {200, 0}},   // bottom-right
        {{200, 100, 200, 100}, {50, 25}, {50, 75}},
        {{100, 50, 200, 100}, {25, 10}, {50, 80}},       // a window of half the Screen's size
        {{400, 200, 200, 100}, {100, 100}, {50, 50}},    // twice the size
        {{0, 0, 200, 100}, {3, 4}, {600, -300}},        // a window of no size is taken as 1 unit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.m.point(c.window.x, c.window.y), c.screen) << c.window.x << "," << c.window.y;
    }
    const WindowToScreen m{100, 50, 200, 100};
    EXPECT_EQ(m.normalized(0.25f, 0.25f), Vec2(50, 75));
    EXPECT_EQ(m.normalized(1, 1), Vec2(200, 0));
}

TEST(TouchIdPoolTest, HandsOutTheLowestFreeId) {
    TouchIdPool pool;
    EXPECT_EQ(pool.take(), 0);
    EXPECT_EQ(pool.take(), 1);
    EXPECT_EQ(pool.take(), 2);
    pool.give(1);
    pool.give(7);  // never taken: ignored
    EXPECT_EQ(pool.take(), 3);  // 1 is free only two built frames later
    pool.settle();
    EXPECT_EQ(pool.take(), 4);
    pool.settle();
    EXPECT_EQ(pool.take(), 1);
    EXPECT_EQ(pool.inUse(), 5u);
    pool.clear();
    EXPECT_EQ(pool.take(), 0);
}

class MouseTouchesTest : public ::testing::Test {
protected:
    // Builds the frame's touches as the input does after the frame's events.
    const std::vector<Touch>& frame() {
        mouse.endFrame();
        input.beginFrame();
        ids.settle();
        return input.touches();
    }
    static float distance(const std::vector<Touch>& t) { return glm::length(t.at(0).position - t.at(1).position); }

    TouchInput input;
    TouchIdPool ids;
    MouseTouches mouse{input, ids};
};

TEST_F(MouseTouchesTest, WheelNotchesPinchAboutTheMouseAndLiftWhenIdle) {
    mouse.wheel(1, {300, 200});
    mouse.wheel(1, {999, 999});  // the centre is where the first notch was
    auto t = frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[0].position, Vec2(200, 200));
    EXPECT_EQ(t[1].position, Vec2(400, 200));
    // Both notches move the fingers in the next frame, not in the one they began in.
    t = frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(distance(t), 2 * (MouseTouches::kWheelRadius + 2 * MouseTouches::kWheelStep));
    mouse.wheel(-100, {0, 0});  // closing never makes them meet
    t = frame();
    EXPECT_FLOAT_EQ(distance(t), 2 * MouseTouches::kWheelMinRadius);
    for (int i = 1; i < MouseTouches::kWheelIdleFrames; ++i) EXPECT_EQ(frame().at(0).phase, TouchPhase::Stationary);
    t = frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(ids.inUse(), 0u);
}

TEST_F(MouseTouchesTest, APressEndsAWheelPinchAndASecondButtonIsIgnored) {
    mouse.wheel(1, {100, 100});
    frame();
    EXPECT_TRUE(mouse.press(MouseGesture::OneFinger, {10, 10}));
    EXPECT_FALSE(mouse.press(MouseGesture::Pinch, {10, 10}));
    mouse.wheel(3, {10, 10});  // ignored while a button is held
    auto t = frame();
    ASSERT_EQ(t.size(), 3u);  // the wheel's two lift, the button's one begins
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_EQ(t[1].phase, TouchPhase::Ended);
    EXPECT_EQ(t[2].phase, TouchPhase::Began);
    EXPECT_EQ(t[2].id, 2);  // not 0 or 1: their last touches are listed in this frame
    EXPECT_EQ(t[2].position, Vec2(10, 10));
    t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
}

TEST_F(MouseTouchesTest, TwoFingerDragMovesBothFingersWithTheMouse) {
    mouse.press(MouseGesture::TwoFingerDrag, {100, 100});
    frame();
    mouse.moveTo({130, 90});
    const auto t = frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].delta, Vec2(30, -10));
    EXPECT_EQ(t[1].delta, Vec2(30, -10));
    EXPECT_FLOAT_EQ(distance(t), 2 * MouseTouches::kTwoFingerSpread);
    mouse.cancel();
    EXPECT_EQ(frame().at(0).phase, TouchPhase::Canceled);
}

class CountingListener : public SdlEventListener {
public:
    void onSdlEvent(const SDL_Event&) override { ++events; }
    void onSdlEventsDone() override { ++dones; }
    int events = 0, dones = 0;
};

TEST(SdlEventHubTest, SubscriptionsEndWithTheListenerOrTheHubWhicheverGoesFirst) {
    SDL_Event e{};
    CountingListener a, b;
    auto hub = std::make_unique<SdlEventHub>();
    SdlEventSubscription sa = hub->subscribe(a);
    {
        SdlEventSubscription sb = hub->subscribe(b);
        hub->dispatch(e);
        hub->done();
        EXPECT_EQ(hub->size(), 2u);
    }
    EXPECT_EQ(hub->size(), 1u);  // b's subscription went with its scope
    hub->dispatch(e);
    EXPECT_EQ(a.events, 2);
    EXPECT_EQ(a.dones, 1);
    EXPECT_EQ(b.events, 1);
    EXPECT_TRUE(sa.active());
    SdlEventSubscription moved = std::move(sa);
    EXPECT_FALSE(sa.active());
    hub.reset();
    EXPECT_FALSE(moved.active());
    moved.reset();  // the hub is gone: nothing to take it off, and nothing touched
}

}  // namespace
}  // namespace arbook
