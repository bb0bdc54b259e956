// Tweens of anchored positions under the virtual clock.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/UITween.h"

using namespace arbook;
using namespace arbook::uitest;

// The tween service and the canvas come from the base constructor, which has finished before this
// body runs.
class TweenTest : public UiTest {
protected:
    TweenTest() {
        tweens = &app.service<UITween>();
        character = element("character", {0, 0}, {20, 20}).getComponent<RectTransform>();
    }
    UITween* tweens = nullptr;
    RectTransform* character = nullptr;
};

TEST_F(TweenTest, ReachesTargetOnTimeUnderTheVirtualClock) {
    int done = 0;
    // 5.5 s at 60 frames a second: frame 330 is the first at or after the end.
    tweens->moveAnchored(*character, {91, -40}, 5.5, [&done] { ++done; });
    // Runs 329 frames, about 5.483 s, so the tween must still be short of its end.
    for (int f = 1; f < 330; ++f) frame();
    EXPECT_EQ(done, 0);
    EXPECT_NE(character->anchoredPosition, Vec2(91, -40));
    EXPECT_TRUE(tweens->running(*character));
    frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(character->anchoredPosition, Vec2(91, -40));
    EXPECT_FALSE(tweens->running(*character));
    frame();
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, LinearInBetween) {
    tweens->moveAnchored(*character, {100, 0}, 1.0);
    for (int f = 0; f < 15; ++f) frame();  // a quarter
    EXPECT_NEAR(character->anchoredPosition.x, 25, 1e-3);
    // InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(easeValue(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
    EXPECT_NEAR(easeValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
}

TEST_F(TweenTest, DurationZeroAppliesAtOnce) {
    character->anchoredPosition = {50, 50};
    int done = 0;
    // No frame runs in this test, so the move, the callback and the removal from the service must
    // all happen inside the call.
    tweens->moveAnchored(*character, {0, 0}, 0, [&done] { ++done; });
    EXPECT_EQ(character->anchoredPosition, Vec2(0, 0));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens->count(), 0u);
    // A negative duration counts as none, not as a time running backwards.
    tweens->moveAnchored(*character, {5, 5}, -2, [&done] { ++done; });
    EXPECT_EQ(character->anchoredPosition, Vec2(5, 5));
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, NewTweenReplacesRunningOneWithoutItsCompletion) {
    int first = 0, second = 0;
    tweens->moveAnchored(*character, {100, 0}, 1.0, [&first] { ++first; });
    for (int f = 0; f < 30; ++f) frame();
    tweens->moveAnchored(*character, {0, 100}, 0.5, [&second] { ++second; });
    EXPECT_EQ(tweens->count(), 1u);
    // The second tween needs 30 frames. Running 60 makes 90 in total, past frame 60 where the
    // first would have ended, so a leftover completion would be counted.
    for (int f = 0; f < 60; ++f) frame();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(character->anchoredPosition, Vec2(0, 100));
}

TEST_F(TweenTest, CompletionMayChainAndDestroyedElementEndsSilently) {
    std::vector<int> order;
    tweens->moveAnchored(*character, {10, 0}, 0.1, [&] {
        order.push_back(1);
        // Starts a tween on the same element from inside its own completion. At about 6 frames
        // each, both fit in the 20 frames below.
        tweens->moveAnchored(*character, {20, 0}, 0.1, [&] { order.push_back(2); });
    });
    for (int f = 0; f < 20; ++f) frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(character->anchoredPosition, Vec2(20, 0));

    bool called = false;
    tweens->moveAnchored(*character, {0, 0}, 1.0, [&called] { called = true; });
    character->node().destroy();
    // Goes past the 60 frames the tween would have taken. The character pointer must not be used
    // after the destroy.
    for (int f = 0; f < 70; ++f) frame();
    EXPECT_FALSE(called);
    EXPECT_EQ(tweens->count(), 0u);
}
