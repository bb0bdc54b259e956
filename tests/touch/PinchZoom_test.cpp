/*
 * Simulated fingers drive two pinch components through one set of typed tests, so both must behave
 * alike. A test puts the component on the holder node, moves fingers frame by frame and reads the
 * model's scale. The component also switches off a ScrollRect on its own node while exactly two
 * touches are listed, unless isModel is set. Touches last until they are lifted, so tests call
 * liftAll() between separate gestures.
 */
#include <gtest/gtest.h>

#include "marker/PinchZoom.h"
#include "marker/PinchZoom1.h"
#include "platform/ui/ScrollRect.h"
#include "touch/TouchFixture.h"

using namespace arbook;
using namespace arbook::test;

namespace {

// The same tests for both pinch components.
template <class T>
class PinchTest : public TouchTest {
protected:
    // Speed and bounds keep their defaults. Each call adds another component to the holder, so
    // call it once per test.
    T& pinch(bool isModel = false) {
        auto& p = holder.addComponent<T>();
        p.content = &model;
        p.isModel = isModel;
        return p;
    }
    // Two fingers 300 pixels apart move towards each other by `closing` pixels in total.
    void pinchBy(float closing) {
        // Each finger covers half the distance: closing = 50 moves them 25 pixels each and the gap
        // goes from 300 to 250. A negative value spreads them.
        moveFingers({{400, 960}, {700, 960}}, {{closing / 2, 0}, {-closing / 2, 0}});
    }
};

using PinchTypes = ::testing::Types<PinchZoom, PinchZoom1>;
TYPED_TEST_SUITE(PinchTest, PinchTypes);

}  // namespace

TYPED_TEST(PinchTest, ScalesEveryAxisWithinTheBounds) {
    // The scale changes by zoomSpeed times the change in the gap. Closing by 50 gives 2 - 50 *
    // 0.01 = 1.5. Spreading by 100 from 1.5 would give 2.5 and is capped at 2.
    const struct {
        const char* name;
        float from, closing, want;
    } cases[] = {
        {"closing by 50", 2, 50, 1.5f},     {"closing by 100, floored at 1", 1.5f, 100, 1},
        {"spreading by 30", 1, -30, 1.3f},  {"spreading by 100, capped at 2", 1.5f, -100, 2},
    };
    auto& p = this->pinch();
    // The table's results are worked out from these three defaults, so a changed default shows up
    // here first.
    EXPECT_FLOAT_EQ(p.zoomSpeed, 0.01f);
    EXPECT_FLOAT_EQ(p.scaleMin, 1);
    EXPECT_FLOAT_EQ(p.scaleMax, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        this->model.setLocalScale(Vec3(c.from));
        this->pinchBy(c.closing);
        const Vec3 s = this->model.localScale();
        EXPECT_NEAR(s.x, c.want, 1e-4);
        EXPECT_NEAR(s.y, c.want, 1e-4);
        EXPECT_NEAR(s.z, c.want, 1e-4);
        this->liftAll();
    }
}

TYPED_TEST(PinchTest, OneOrThreeFingersDoNotScale) {
    this->pinch();
    this->model.setLocalScale(Vec3(1.5f));
    this->moveFingers({{400, 960}}, {{100, 0}});
    this->liftAll();
    // The outer fingers close by 100 pixels while the middle one rests. With two fingers that
    // would have scaled the model.
    this->moveFingers({{300, 960}, {500, 960}, {700, 960}}, {{50, 0}, {0, 0}, {-50, 0}});
    EXPECT_NEAR(this->model.localScale().x, 1.5f, 1e-6);
}

TYPED_TEST(PinchTest, SwitchesTheScrollViewOffWhilePinching) {
    auto& view = this->holder.template addComponent<ScrollRect>();
    this->pinch();
    this->pinchBy(10);
    EXPECT_FALSE(view.enabled());
    this->input.up(1);
    this->tick();  // the lifted finger is still listed (Ended) in this frame: two touches
    EXPECT_FALSE(view.enabled());
    this->tick();  // one finger left
    EXPECT_TRUE(view.enabled());

    this->liftAll();
    // Both fingers move the same way and the gap stays at 200, so it is the number of fingers, not
    // a change of scale, that switches the view off.
    this->moveFingers({{300, 960}, {500, 960}}, {{1, 0}, {1, 0}});
    EXPECT_FALSE(view.enabled());
    this->input.down(2, {800, 960});  // a third finger: back on
    this->tick();
    EXPECT_TRUE(view.enabled());
}

TYPED_TEST(PinchTest, AModelLeavesTheScrollViewAlone) {
    auto& view = this->holder.template addComponent<ScrollRect>();
    // Starts switched off, so a component that turned the view back on after the pinch would be
    // noticed.
    view.setEnabled(false);
    this->pinch(true);
    this->model.setLocalScale(Vec3(2));
    this->pinchBy(50);
    this->liftAll();
    EXPECT_FALSE(view.enabled());
    EXPECT_NEAR(this->model.localScale().x, 1.5f, 1e-4);
    EXPECT_EQ(this->errors("scroll view"), 0);
}

TYPED_TEST(PinchTest, MissingContentOrScrollViewIsReportedOnce) {
    auto& p = this->holder.template addComponent<TypeParam>();
    this->pinchBy(10);
    // A second frame with both fingers down, which would log each message again if it were not
    // held to once.
    this->input.moveBy(0, {1, 0});
    this->tick();
    const std::string type = std::is_same_v<TypeParam, PinchZoom> ? "PinchZoom" : "PinchZoom1";
    EXPECT_EQ(this->errors(type + " on Holder: content is not set"), 1);
    EXPECT_EQ(this->errors(type + " on Holder: a scroll view on its node is not set"), 1);
    EXPECT_FALSE(p.content);
}
