/*
 * Feeds simulated finger events into an App and checks the touch list read back after each frame.
 * Presses, moves, lifts and cancels gather between frames, and a tick turns them into one entry
 * per finger with a phase, a position and a delta since the last frame. The tests therefore send
 * events, tick once and then read. The later tests let a script send the events frame by frame,
 * and the last one checks that a repeated install does not advance the phases twice.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backends/sim/input/SimInput.h"
#include "platform/input/TouchScript.h"
#include "platform/App.h"
#include "platform/input/TouchInput.h"

using namespace arbook;

namespace {

// What a component sees of the touches in its per-frame hook.
class TouchWatcher : public Component {
public:
    // One copy of the list per update, so that seen[n] still shows frame n after later ticks have
    // changed the live list.
    std::vector<std::vector<Touch>> seen;
    void onUpdate() override { seen.push_back(app().service<TouchInput>().touches()); }
};

class TouchInputTest : public ::testing::Test {
protected:
    App app;
    // Has to stay below app: members are initialised in declaration order, and the install needs a
    // constructed App.
    TouchInput& touch = installSimInput(app);
    void tick() { app.tick(1.0 / 60); }
    // Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
    // A wrong count is thus reported, but the read of touch 0 still goes ahead.
    const Touch& only() {
        EXPECT_EQ(touch.touchCount(), 1u);
        return touch.touch(0);
    }
};

// Compares positions and deltas exactly, without a tolerance. That works because the tests use
// small whole numbers, which floats hold and subtract without rounding.
void expectTouch(const Touch& t, int id, TouchPhase phase, Vec2 position, Vec2 delta) {
    EXPECT_EQ(t.id, id);
    EXPECT_EQ(t.phase, phase) << touchPhaseName(t.phase) << " instead of " << touchPhaseName(phase);
    EXPECT_EQ(t.position, position);
    EXPECT_EQ(t.delta, delta);
}

}  // namespace

TEST_F(TouchInputTest, OneFingerGoesThroughItsPhasesWithDeltasSinceTheLastFrame) {
    touch.down(7, {100, 200});
    tick();
    expectTouch(only(), 7, TouchPhase::Began, {100, 200}, {0, 0});

    touch.moveTo(7, {130, 190});
    tick();
    expectTouch(only(), 7, TouchPhase::Moved, {130, 190}, {30, -10});

    tick();
    expectTouch(only(), 7, TouchPhase::Stationary, {130, 190}, {0, 0});

    // Several moves between two frames make one delta.
    touch.moveTo(7, {150, 190});
    // Adds to the pending position, not to the one of the last frame: 150 + 5 = 155 and 190 + 5 =
    // 195. The delta is then taken from the listed (130, 190), which gives (25, 5).
    touch.moveBy(7, {5, 5});
    tick();
    expectTouch(only(), 7, TouchPhase::Moved, {155, 195}, {25, 5});

    // A move back to where it was in the last frame is no movement.
    touch.moveTo(7, {0, 0});
    touch.moveTo(7, {155, 195});
    tick();
    expectTouch(only(), 7, TouchPhase::Stationary, {155, 195}, {0, 0});

    touch.moveTo(7, {160, 195});
    // Lifting doesn't swallow the move made just before it: the Ended entry still carries 160 -
    // 155 = 5.
    touch.up(7);
    tick();
    expectTouch(only(), 7, TouchPhase::Ended, {160, 195}, {5, 0});

    // Ended is listed for one frame only; after that the finger is gone from the list and from
    // isDown.
    tick();
    EXPECT_EQ(touch.touchCount(), 0u);
    EXPECT_FALSE(touch.isDown(7));
}

TEST_F(TouchInputTest, ComponentsSeeTheTouchesOfTheFrameInTheirPerFrameHook) {
    auto& watcher = app.createNode("w").addComponent<TouchWatcher>();
    tick();  // the watcher starts
    touch.down(1, {10, 10});
    tick();
    touch.moveBy(1, {4, 0});
    tick();
    // Stops the test on a wrong count, as the indexing below would otherwise run past the end of
    // the vector.
    ASSERT_EQ(watcher.seen.size(), 3u);
    EXPECT_TRUE(watcher.seen[0].empty());
    ASSERT_EQ(watcher.seen[1].size(), 1u);
    EXPECT_EQ(watcher.seen[1][0].phase, TouchPhase::Began);
    ASSERT_EQ(watcher.seen[2].size(), 1u);
    EXPECT_EQ(watcher.seen[2][0].phase, TouchPhase::Moved);
    EXPECT_EQ(watcher.seen[2][0].delta, Vec2(4, 0));
}

// A press and lift within one frame must not get lost, so the lift is held over to the next tick.
// The move in between only shifts where the touch begins, x = 52, and gives no delta because no
// earlier frame listed the finger.
TEST_F(TouchInputTest, TapBetweenTwoFramesIsListedAsBeganThenEnded) {
    touch.down(1, {50, 60});
    touch.moveTo(1, {52, 60});
    touch.up(1);
    tick();
    expectTouch(only(), 1, TouchPhase::Began, {52, 60}, {0, 0});
    tick();
    expectTouch(only(), 1, TouchPhase::Ended, {52, 60}, {0, 0});
    tick();
    EXPECT_EQ(touch.touchCount(), 0u);
}

TEST_F(TouchInputTest, TwoFingersKeepTheOrderTheyWentDownAndTheirOwnDeltas) {
    // The higher id goes down first, so a list sorted by id would fail here.
    touch.down(5, {0, 0});
    touch.down(2, {100, 0});
    tick();
    ASSERT_EQ(touch.touchCount(), 2u);
    EXPECT_EQ(touch.touch(0).id, 5);
    EXPECT_EQ(touch.touch(1).id, 2);

    touch.moveBy(5, {-10, 0});
    touch.moveBy(2, {10, 0});
    tick();
    expectTouch(touch.touch(0), 5, TouchPhase::Moved, {-10, 0}, {-10, 0});
    expectTouch(touch.touch(1), 2, TouchPhase::Moved, {110, 0}, {10, 0});

    // The lifted finger keeps index 0 during its Ended frame. Only in the frame after does finger
    // 2 move up from index 1 to 0, so code that follows a finger over frames should look it up by
    // id.
    touch.up(5);
    tick();
    expectTouch(touch.touch(0), 5, TouchPhase::Ended, {-10, 0}, {0, 0});
    expectTouch(touch.touch(1), 2, TouchPhase::Stationary, {110, 0}, {0, 0});
    ASSERT_NE(touch.findTouch(2), nullptr);
    EXPECT_EQ(touch.findTouch(3), nullptr);

    tick();
    expectTouch(only(), 2, TouchPhase::Stationary, {110, 0}, {0, 0});
}

TEST_F(TouchInputTest, ReusedFingerIdWaitsUntilItsEarlierTouchHasEnded) {
    // The second press is held back until the lift has been listed, so one id never stands for two
    // touches in the same frame.
    touch.down(0, {1, 1});
    tick();
    touch.up(0);
    touch.down(0, {9, 9});  // the same finger id again before the lift was listed
    tick();
    expectTouch(only(), 0, TouchPhase::Ended, {1, 1}, {0, 0});
    tick();
    expectTouch(only(), 0, TouchPhase::Began, {9, 9}, {0, 0});
}

TEST_F(TouchInputTest, CanceledFingersAreListedOnceAsCanceled) {
    touch.down(0, {1, 1});
    touch.down(1, {2, 2});
    tick();
    // A move made before the cancel still counts: 2 + 3 = 5, with a delta of 3.
    touch.moveBy(1, {3, 0});
    touch.cancelAll();
    tick();
    ASSERT_EQ(touch.touchCount(), 2u);
    EXPECT_EQ(touch.touch(0).phase, TouchPhase::Canceled);
    expectTouch(touch.touch(1), 1, TouchPhase::Canceled, {5, 2}, {3, 0});
    tick();
    EXPECT_EQ(touch.touchCount(), 0u);
}

TEST_F(TouchInputTest, EventsForFingersThatAreNotDownAreRefused) {
    EXPECT_FALSE(touch.moveTo(3, {1, 1}));
    EXPECT_FALSE(touch.moveBy(3, {1, 1}));
    EXPECT_FALSE(touch.up(3));
    EXPECT_FALSE(touch.cancel(3));
    // The press is not yet listed, but the finger already counts as down, so the first lift is
    // accepted and the second refused without a tick between them.
    touch.down(3, {0, 0});
    EXPECT_TRUE(touch.up(3));
    EXPECT_FALSE(touch.up(3));  // lifted once only
    tick();
    EXPECT_EQ(only().phase, TouchPhase::Began);
    EXPECT_THROW((void)touch.touch(1), std::out_of_range);
}

TEST_F(TouchInputTest, SecondPressOfAFingerThatIsDownIsAMove) {
    touch.down(4, {0, 0});
    tick();
    touch.down(4, {6, 0});
    tick();
    expectTouch(only(), 4, TouchPhase::Moved, {6, 0}, {6, 0});
}

TEST_F(TouchInputTest, ScriptedTwoFingerDragMovesBothFingersEveryFrame) {
    auto& script = app.service<TouchScript>();
    script.drag(0, {0, 0}, {100, 40}, 4);
    script.drag(1, {200, 0}, {300, 40}, 4);
    // One frame for the press, four for the moves and one for the lift. Both drags start at the
    // same frame and overlap; run one after the other they would take 12.
    EXPECT_EQ(script.framesQueued(), 6u);

    Vec2 total[2]{{0, 0}, {0, 0}};
    std::vector<TouchPhase> phases;
    for (int f = 0; f < 6; ++f) {
        tick();
        ASSERT_EQ(touch.touchCount(), 2u) << "frame " << f;
        phases.push_back(touch.touch(0).phase);
        EXPECT_EQ(touch.touch(1).phase, touch.touch(0).phase) << "frame " << f;
        // The summed deltas must equal end minus start, (100, 40) for each finger, however the
        // script splits the way into steps.
        for (int i = 0; i < 2; ++i) total[i] += touch.touch(static_cast<std::size_t>(i)).delta;
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                               TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_EQ(total[0], Vec2(100, 40));
    EXPECT_EQ(total[1], Vec2(100, 40));
    EXPECT_EQ(touch.touch(1).position, Vec2(300, 40));
    EXPECT_TRUE(script.idle());
    tick();
    EXPECT_EQ(touch.touchCount(), 0u);
}

TEST_F(TouchInputTest, ScriptedHoldStaysStationaryAndLaterGesturesWaitForTheirFrame) {
    auto& script = app.service<TouchScript>();
    script.hold(0, {10, 10}, 2);
    // Frames are counted from 0, so 3 is the fourth tick, the first one after the hold has been
    // listed as Began, Stationary and Ended.
    script.at(3, [](TouchInput& t) { t.down(9, {1, 2}); });
    tick();
    EXPECT_EQ(only().phase, TouchPhase::Began);
    tick();
    EXPECT_EQ(only().phase, TouchPhase::Stationary);
    tick();
    EXPECT_EQ(only().phase, TouchPhase::Ended);
    tick();
    expectTouch(only(), 9, TouchPhase::Began, {1, 2}, {0, 0});
}

TEST_F(TouchInputTest, InstallingTwiceKeepsOneFrameBuilderPerFrame) {
    EXPECT_EQ(&installSimInput(app), &touch);
    touch.down(0, {0, 0});
    tick();
    // Built twice, the press would read Stationary already.
    EXPECT_EQ(only().phase, TouchPhase::Began);
}
