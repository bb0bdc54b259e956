/*
 * Drives RotateWithDrag with scripted finger movements, frame by frame, and checks what it does to
 * three nodes: the model it turns, the content it pans and the camera pivot it tilts. The cases
 * cover the default one-finger mode, the trackball and two-finger modes, the tilt limit, and
 * components that are switched off or lack references. A typical test poses the pivot, adds a
 * component to the holder node, sends a gesture and compares rotations as angles. Gestures leave
 * their fingers down, so a test either moves the same fingers on or lifts them before the next
 * gesture.
 */
#include <gtest/gtest.h>

#include "marker/RotateWithDrag.h"
#include "platform/physics/Camera.h"
#include "touch/TouchFixture.h"

using namespace arbook;
using namespace arbook::test;

namespace {

class RotateWithDragTest : public TouchTest {
protected:
    // Adds another component to the holder on each call; earlier ones stay there and keep acting
    // unless they are switched off.
    RotateWithDrag& turner() {
        auto& r = holder.addComponent<RotateWithDrag>();
        r.content = &content;
        r.contentModel = &model;
        r.contentCam = &pivot;
        return r;
    }
};

}  // namespace

// No frame runs here, so these are the values before activation. The other tests build on the
// speeds: 100 pixels at 0.1 make the 10 degrees they expect, and 100 pixels at 0.01 a pan of 1.
TEST_F(RotateWithDragTest, DefaultsAreTheDocumentedOnes) {
    const auto& r = holder.addComponent<RotateWithDrag>();
    EXPECT_FALSE(r.isDragWithTwoFinger || r.isLimitY || r.isTrackball || r.invertX || r.invertY);
    EXPECT_EQ(r.limitYMin(), 0);
    EXPECT_EQ(r.limitY_max, 90);
    EXPECT_FLOAT_EQ(r.speedOneFingerDragX, 0.1f);
    EXPECT_FLOAT_EQ(r.speedOneFingerDragY, 0.1f);
    EXPECT_FLOAT_EQ(r.speedTwoFingerDragX, 0.01f);
    EXPECT_FLOAT_EQ(r.speedTwoFingerDragY, 0.2f);
}

// A horizontal drag of 100 pixels to the right turns the model by -10 degrees about world Y in every
// one-finger mode, +10 with invertX.
TEST_F(RotateWithDragTest, OneFingerHorizontalDragTurnsTheModelAboutY) {
    const struct {
        const char* name;
        bool twoFinger, trackball, invertX;
        float degrees;
    } cases[] = {
        {"model and pivot", false, false, false, -10}, {"model and pivot, invertX", false, false, true, 10},
        {"two-finger mode", true, false, false, -10},  {"two-finger mode, invertX", true, false, true, 10},
        {"trackball", false, true, false, -10},        {"trackball, invertX", false, true, true, 10},
    };
    // The cases share one model, so its rotation is reset each time. Without that the second case
    // would end at -10 + 10 = 0 instead of 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setRotation(kIdentityRotation);
        pivot.setRotation(tiltOf(30));
        auto& r = turner();
        r.isDragWithTwoFinger = c.twoFinger;
        r.isTrackball = c.trackball;
        r.invertX = c.invertX;
        drag1({100, 0});
        EXPECT_TURN(model.rotation(), eulerDegrees(Vec3(0, c.degrees, 0)));
        EXPECT_TURN(pivot.rotation(), tiltOf(30));
        // The step is kept before any sign is applied: 100 * 0.1 = 10, with or without invertX.
        EXPECT_FLOAT_EQ(r.w, 10);
        // The finger lifts so that the next case begins a new touch, and the component is switched
        // off so that it does not turn the model along with its successor.
        liftAll();
        r.setEnabled(false);
    }
}

TEST_F(RotateWithDragTest, OneFingerVerticalDragTiltsThePivotInTheDefaultMode) {
    pivot.setRotation(tiltOf(30));
    auto& r = turner();
    drag1({0, 50});  // upward: h = 5, tilt by -5
    EXPECT_FLOAT_EQ(r.h, 5);
    EXPECT_TURN(pivot.rotation(), tiltOf(25));
    EXPECT_TURN(model.rotation(), kIdentityRotation);

    // The finger is still down, so a further move is enough. The tilt adds to the present one: 25
    // + 5 = 30.
    r.invertY = true;
    input.moveBy(0, {0, 50});
    tick();
    EXPECT_TURN(pivot.rotation(), tiltOf(30));
}

TEST_F(RotateWithDragTest, TrackballTurnsTheModelAboutXAndYInOneTurn) {
    pivot.setRotation(tiltOf(30));
    auto& r = turner();
    r.isTrackball = true;
    // 30 * 0.1 = 3 and 50 * 0.1 = 5 both land on the model, as -3 about Y and -5 about X; the
    // pivot, which takes the vertical part in the default mode, stays.
    drag1({30, 50});
    EXPECT_TURN(model.rotation(), eulerDegrees(Vec3(-5, -3, 0)));
    EXPECT_TURN(pivot.rotation(), tiltOf(30));

    model.setRotation(kIdentityRotation);
    r.invertX = r.invertY = true;
    input.moveBy(0, {30, 50});
    tick();
    EXPECT_TURN(model.rotation(), eulerDegrees(Vec3(5, 3, 0)));
}

TEST_F(RotateWithDragTest, TwoFingerDragPansContentAndTiltsThePivot) {
    pivot.setRotation(tiltOf(30));
    auto& r = turner();
    r.isDragWithTwoFinger = true;
    // The pan is 100 * 0.01 = 1, with no turn of either node.
    drag2({100, 0});
    EXPECT_NEAR(content.position().x, 1, 1e-5);
    EXPECT_FLOAT_EQ(r.w, 1);
    EXPECT_TURN(pivot.rotation(), tiltOf(30));
    EXPECT_TURN(model.rotation(), kIdentityRotation);

    // Vertical: -0.2 degrees per pixel, +0.2 with invertY.
    input.moveBy(0, {0, 10});
    // Both fingers move before the frame runs, because a pair with one stationary finger is
    // ignored. 10 * 0.2 = 2 takes the tilt from 30 to 28.
    input.moveBy(1, {0, 10});
    tick();
    EXPECT_FLOAT_EQ(r.h, 2);
    EXPECT_TURN(pivot.rotation(), tiltOf(28));
    r.invertY = true;
    input.moveBy(0, {0, 10});
    input.moveBy(1, {0, 10});
    tick();
    EXPECT_TURN(pivot.rotation(), tiltOf(30));
    EXPECT_NEAR(content.position().x, 1, 1e-5);
}

TEST_F(RotateWithDragTest, OnScreenTheContentFollowsTheFingers) {
    // A camera in front of the content, looking at it along +Z.
    Node& eyeNode = app.createNode("Eye");
    eyeNode.setPosition({0, 0, -10});
    const Camera& eye = eyeNode.addComponent<Camera>();
    auto& r = turner();
    r.isDragWithTwoFinger = true;
    const auto screenX = [&](const Vec3& world) { return eye.worldToScreenPoint(world).x; };
    // Two fingers to the right: the content goes right on the screen.
    const float before = screenX(content.position());
    drag2({100, 0});
    EXPECT_GT(screenX(content.position()), before + 10);
    // Finger 1 has to lift, or the next drag would still be a two-finger one. The mode itself
    // stays on, since one finger turns the model in it too.
    liftAll();
    // One finger to the right: the model's side that faces the camera (-Z) goes right with it.
    const float side = screenX(model.position() - model.forward());
    drag1({100, 0});
    // Turning by -10 degrees about Y takes a point one unit towards the camera to about x = +0.17,
    // which is to the right on the screen.
    EXPECT_GT(screenX(model.position() - model.forward()), side + 10);
}

TEST_F(RotateWithDragTest, TwoFingerPanAveragesTheFingers) {
    auto& r = turner();
    r.isDragWithTwoFinger = true;
    // The mean movement is (100 - 40) / 2 = 30 pixels, and 30 * 0.01 = 0.3.
    moveFingers({{400, 960}, {700, 960}}, {{100, 0}, {-40, 0}});
    EXPECT_NEAR(content.position().x, 0.3, 1e-5);
}

TEST_F(RotateWithDragTest, TwoFingersDoNotTiltAPivotOutsideTheLimits) {
    pivot.setRotation(tiltOf(-20));  // reads back as 340 degrees
    auto& r = turner();
    r.isDragWithTwoFinger = true;
    // isLimitY is off, yet the tilt is refused, because two-finger dragging heeds the range by
    // itself. Only the tilt is dropped: the 100 pixels sideways still pan by 1, while the 10
    // upward, worth 2 degrees, change nothing.
    drag2({100, 10});
    EXPECT_NEAR(content.position().x, 1, 1e-5);
    EXPECT_TURN(pivot.rotation(), tiltOf(-20));
}

TEST_F(RotateWithDragTest, NothingMovesWithoutAMovingGesture) {
    pivot.setRotation(tiltOf(30));
    auto& r = turner();
    const struct {
        const char* name;
        bool twoFinger;
        std::vector<Vec2> starts, deltas;
    } cases[] = {
        {"stationary finger", false, {{540, 960}}, {{0, 0}}},
        {"two fingers without the two-finger mode", false, {{400, 960}, {700, 960}}, {{100, 20}, {100, 20}}},
        {"one of two fingers stationary", true, {{400, 960}, {700, 960}}, {{100, 20}, {0, 0}}},
        {"three fingers", true, {{300, 960}, {500, 960}, {700, 960}}, {{100, 20}, {100, 20}, {100, 20}}},
    };
    // One component serves all the cases and no node is reset between them: each case has to leave
    // everything as it found it, so a stray turn would also show in the cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r.isDragWithTwoFinger = c.twoFinger;
        moveFingers(c.starts, c.deltas);
        EXPECT_TURN(model.rotation(), kIdentityRotation);
        EXPECT_TURN(pivot.rotation(), tiltOf(30));
        EXPECT_NEAR(content.position().x, 0, 1e-6);
        EXPECT_EQ(r.w, 0);
        liftAll();
    }
}

TEST_F(RotateWithDragTest, ASwitchedOffComponentDoesNothing) {
    auto& r = turner();
    r.setEnabled(false);
    drag1({100, 0});
    EXPECT_TURN(model.rotation(), kIdentityRotation);
}

// The limits hold slightly inside the range, at 0.1 and 89.9. Past 90 degrees the X angle alone
// misleads: 95 reads back as 85, which looks allowed, so the flipped Y and Z have to be taken into
// account to end at 89.9 and not at 85.
TEST_F(RotateWithDragTest, LimitSnapsANegativeTiltAndHoldsTheUpperOne) {
    const struct {
        const char* name;
        float from, dragY, want;
    } cases[] = {
        {"below zero", 0.5f, 50, 0.1f},         // 0.5 - 5
        {"within", 30, 50, 25},
        {"just past the top", 89, -20, 89.9f},  // 89 + 2
        {"far past the top", 80, -150, 89.9f},  // 80 + 15 reads back as 85 with Y and Z at 180
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pivot.setRotation(tiltOf(c.from));
        auto& r = turner();
        r.isLimitY = true;
        drag1({0, c.dragY});
        EXPECT_TURN(pivot.rotation(), tiltOf(c.want));
        liftAll();
        r.setEnabled(false);
    }
}

TEST_F(RotateWithDragTest, LimitRemovesTurnsAboutYAndZ) {
    pivot.setEulerAngles({30, 40, 10});
    auto& r = turner();
    r.isLimitY = true;
    // No finger is down, so the limit also works in a frame without a gesture.
    tick();
    EXPECT_TURN(pivot.rotation(), tiltOf(30));
}

TEST_F(RotateWithDragTest, LimitReadsTheTiltWhicheverSignTheRotationCarries) {
    // -q is the same turn as q; a tilt of 30 degrees stays 30 in either form.
    pivot.setLocalRotation(-tiltOf(30));
    auto& r = turner();
    r.isLimitY = true;
    tick();
    // The comparison ignores the sign of a quaternion, so the result may come back in either form.
    EXPECT_TURN(pivot.rotation(), tiltOf(30));
}

TEST_F(RotateWithDragTest, WithoutTheLimitThePivotMayLeaveTheRange) {
    pivot.setRotation(tiltOf(0.5f));
    turner();
    // 0.5 - 5 = -4.5: with one finger and isLimitY off, nothing stops the tilt at zero.
    drag1({0, 50});
    EXPECT_TURN(pivot.rotation(), tiltOf(-4.5f));
}

TEST_F(RotateWithDragTest, FindsThePivotNamedCamPosAtFirstActivation) {
    auto& r = holder.addComponent<RotateWithDrag>();
    r.contentModel = &model;
    // Adding the component does not look for the pivot yet; the first frame does, by the node's
    // name.
    EXPECT_FALSE(r.contentCam);
    tick();
    EXPECT_EQ(r.contentCam.get(), &pivot);
}

TEST_F(RotateWithDragTest, MissingReferencesAreSkippedWithOneErrorLineEach) {
    pivot.setName("Elsewhere");  // no pivot to find either
    auto& r = holder.addComponent<RotateWithDrag>();
    drag1({100, 50});
    // A second moving frame would log the same errors again if they were not held to one each.
    input.moveBy(0, {100, 50});
    tick();
    EXPECT_EQ(errors("RotateWithDrag on Holder: contentModel is not set"), 1);
    EXPECT_EQ(errors("RotateWithDrag on Holder: contentCam is not set"), 1);
    EXPECT_FLOAT_EQ(r.w, 10);  // the step ran as far as it could

    // Panning is what uses content, so its error takes a two-finger drag to bring out.
    r.isDragWithTwoFinger = true;
    liftAll();
    drag2({100, 0});
    EXPECT_EQ(errors("RotateWithDrag on Holder: content is not set"), 1);
}
