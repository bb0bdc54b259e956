/*
 * RotateWithDrag1 and RotateWithDrag2 are driven here by simulated drags, and the turns of the
 * model and the camera pivot are checked in degrees. Each fixture's turner() wires a new component
 * to the content, model and pivot nodes. The first type turns the model about Y only, pans and
 * tilts with two fingers when that mode is on, and limits the pivot every frame. The second turns
 * the model about X and Y, ignores two-finger drags and leaves the pivot alone.
 */
#include <gtest/gtest.h>

#include "marker/RotateWithDrag1.h"
#include "marker/RotateWithDrag2.h"
#include "touch/TouchFixture.h"

using namespace arbook;
using namespace arbook::test;

namespace {

class RotateWithDrag1Test : public TouchTest {
protected:
    RotateWithDrag1& turner() {
        auto& r = holder.addComponent<RotateWithDrag1>();
        r.content = &content;
        r.contentModel = &model;
        r.contentCam = &pivot;
        return r;
    }
};

class RotateWithDrag2Test : public TouchTest {
protected:
    RotateWithDrag2& turner() {
        auto& r = holder.addComponent<RotateWithDrag2>();
        r.content = &content;
        r.contentModel = &model;
        r.contentCam = &pivot;
        return r;
    }
};

}  // namespace

TEST_F(RotateWithDrag1Test, OneFingerOnlyTurnsTheModelAboutY) {
    pivot.setRotation(tiltOf(30));
    auto& r = turner();
    drag1({100, 50});
    // 100 pixels to the right turn the model by -10 degrees, or 0.1 per pixel. The 50 vertical
    // pixels have no effect on model or pivot.
    EXPECT_TURN(model.rotation(), eulerDegrees(Vec3(0, -10, 0)));
    EXPECT_TURN(pivot.rotation(), tiltOf(30));

    r.invertX = true;
    // The finger is still down, so this adds to the first turn: inverted, it gives +10 and brings
    // the model back to where it began.
    input.moveBy(0, {100, 50});
    tick();
    EXPECT_TURN(model.rotation(), kIdentityRotation);
}

TEST_F(RotateWithDrag1Test, TwoFingersPanAndTiltInTheTwoFingerMode) {
    pivot.setRotation(tiltOf(30));
    auto& r = turner();
    drag2({100, 10});
    EXPECT_NEAR(content.position().x, 0, 1e-6);  // mode off: nothing
    liftAll();

    r.isDragWithTwoFinger = true;
    drag2({100, 10});
    // 100 pixels pan the content by 1 unit, and 10 pixels upward lower the tilt from 30 to 28
    // degrees.
    EXPECT_NEAR(content.position().x, 1, 1e-5);
    EXPECT_TURN(pivot.rotation(), tiltOf(28));
}

TEST_F(RotateWithDrag1Test, AlwaysLimitsThePivotAfterTheFrame) {
    // No finger is down in these cases, so a plain tick must apply the limit. The tilt is held
    // between 0.1 and 89.9, and a turn about Y is removed: (30, 40, 0) becomes a pure tilt of 30.
    const struct {
        const char* name;
        Vec3 from;
        float want;
    } cases[] = {{"negative tilt", {-20, 0, 0}, 0.1f}, {"over the top", {95, 0, 0}, 89.9f}, {"turned about Y", {30, 40, 0}, 30}};
    auto& r = turner();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pivot.setEulerAngles(c.from);
        tick();
        EXPECT_TURN(pivot.rotation(), tiltOf(c.want));
    }
    EXPECT_EQ(r.limitYMin(), 0);
}

TEST_F(RotateWithDrag1Test, FindsCamPosAndReportsAMissingModelOnce) {
    auto& r = holder.addComponent<RotateWithDrag1>();
    drag1({100, 0});
    input.moveBy(0, {100, 0});
    tick();
    // Nothing assigned contentCam, so the component found the pivot node itself.
    EXPECT_EQ(r.contentCam.get(), &pivot);
    // Two frames of dragging ran without a model, yet only one line may be logged.
    EXPECT_EQ(errors("RotateWithDrag1 on Holder: contentModel is not set"), 1);
}

// An upward drag turns the model forward (positive about X) unless invertY is set: the other way
// from RotateWithDrag's trackball.
TEST_F(RotateWithDrag2Test, OneFingerTurnsAboutBothAxesWithTheVerticalSignReversed) {
    // At 0.1 degrees per pixel, the drag of 30 across and 50 up gives 3 degrees about Y and 5
    // about X. invertX flips the Y turn and invertY the X turn.
    const struct {
        const char* name;
        bool invertX, invertY, twoFinger;
        Vec3 want;
    } cases[] = {
        {"plain", false, false, false, {5, -3, 0}},
        {"invertY", false, true, false, {-5, -3, 0}},
        {"invertX", true, false, false, {5, 3, 0}},
        {"two-finger flag changes nothing", false, false, true, {5, -3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setRotation(kIdentityRotation);
        auto& r = turner();
        r.invertX = c.invertX;
        r.invertY = c.invertY;
        r.isDragWithTwoFinger = c.twoFinger;
        drag1({30, 50});
        EXPECT_TURN(model.rotation(), eulerDegrees(c.want));
        // h and w keep the unsigned amounts, 5 for vertical and 3 for horizontal, whichever way
        // the axes are inverted.
        EXPECT_FLOAT_EQ(r.h, 5);
        EXPECT_FLOAT_EQ(r.w, 3);
        liftAll();
        // turner() adds a component for every case. Left enabled, the earlier ones would turn the
        // same model as well.
        r.setEnabled(false);
    }
}

TEST_F(RotateWithDrag2Test, TwoFingersDoNothingAndThePivotIsLeftAlone) {
    pivot.setRotation(tiltOf(-20));
    auto& r = turner();
    r.isDragWithTwoFinger = true;
    // Even with the limit switched on, a tilt of -20 stays as it is. RotateWithDrag1 would pull it
    // up to 0.1.
    r.isLimitY = true;
    drag2({100, 10});
    EXPECT_NEAR(content.position().x, 0, 1e-6);
    EXPECT_TURN(model.rotation(), kIdentityRotation);
    EXPECT_TURN(pivot.rotation(), tiltOf(-20));  // never limited
}

TEST_F(RotateWithDrag2Test, DoesNotLookUpCamPos) {
    auto& r = holder.addComponent<RotateWithDrag2>();
    r.contentModel = &model;
    tick();
    // The model is set and a frame has run, but contentCam stays empty, unlike in RotateWithDrag1,
    // which fills it in.
    EXPECT_FALSE(r.contentCam);
}
