// The lock controller's adjust steps and model reset, the narration player's language choice, and the
// tap plane.

#include <gtest/gtest.h>

#include <functional>

#include "backends/bullet/InstallBulletPhysics.h"
#include "backends/sim/media/SimMedia.h"
#include "common/SystemLanguage.h"
#include "marker/ChangeSound.h"
#include "marker/MarkerFixture.h"
#include "marker/ZoomPlane.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ColliderInput.h"

namespace arbook::test {
namespace {

// Calls the lock controller's adjust steps, the narration player and the tap plane directly, and
// compares the transforms, clips or visibility they leave behind. The adjust steps work on the
// static SystemLock::content, so a test points it at its own node first, then sets the step factor
// and calls the step. The narration tests need the clip list filled before the node joins the app.
// The plane tests place the pointer first and then tap, because the tap uses the pointer's last
// position.
void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class LockAdjustTest : public ::testing::Test, public MarkerFixture {};

// The parent is turned by 90 degrees and doubled in size so that world and parent axes disagree.
// MoveLeft shifts the world position by -1 on X whatever the parent does. MoveRight adds 1 to the
// local position, which is 2 world units along the parent's turned X, so the two steps do not
// cancel out under such a parent.
TEST_F(LockAdjustTest, MoveLeftIsWorldSpaceWhileMoveRightFollowsTheParent) {
    Node& parent = app.createNode("Turned");
    parent.setLocalEulerAngles(Vec3(0, 90, 0));
    parent.setLocalScale(Vec3(2, 2, 2));
    Node& content = app.createNode("Content", &parent);
    SystemLock::content = &content;
    lock->moveFactor = 1;
    lock->MoveLeft();
    expectNear(content.position(), Vec3(-1, 0, 0));
    const Vec3 before = content.position();
    lock->MoveRight();
    expectNear(content.localPosition() - parent.inverseTransformPoint(before), Vec3(1, 0, 0));
    expectNear(content.position() - before, parent.transformDirection(Vec3(2, 0, 0)));
}

// Each move and turn of the lock screen goes the way its button says, as the lock camera shows it.
// Moves: the content's origin. Left and right turns: the content's facing (its +Z, which looks the
// way the camera does) swings that way. Up and down turns: the side of the content facing the viewer
// (its -Z) goes that way.
TEST_F(LockAdjustTest, EachMoveAndTurnGoesTheWayItsLabelSaysOnScreen) {
    const Camera& camera = *lock->posCam;
    Node& onLock = *lock->onLock;
    // Places the lock root 10 units along Z, so that the content has a usable projection on the
    // camera's screen.
    onLock.setLocalPosition(Vec3(0, 0, 10));
    Node& content = app.createNode("Content", &onLock);
    SystemLock::content = &content;
    lock->moveFactor = 0.5f;
    lock->rotateFactor = 20;
    const auto screenOf = [&](const Vec3& world) { return Vec2(camera.worldToScreenPoint(world)); };
    const auto origin = [&] { return screenOf(content.position()); };
    // A turn leaves the origin where it is, so turns are probed by a point one unit along the
    // content's forward axis, which swings as the content turns.
    const auto facing = [&] { return screenOf(content.position() + content.forward()); };
    const auto nearSide = [&] { return screenOf(content.position() - content.forward()); };
    const struct {
        const char* name;
        void (SystemLock::*step)();
        std::function<Vec2()> probe;
        Vec2 way;  // the way the probe must go on screen
    } cases[] = {
        {"MoveLeft", &SystemLock::MoveLeft, origin, {-1, 0}},     {"MoveRight", &SystemLock::MoveRight, origin, {1, 0}},
        {"MoveUp", &SystemLock::MoveUp, origin, {0, 1}},          {"MoveDown", &SystemLock::MoveDown, origin, {0, -1}},
        {"RotateLeft", &SystemLock::RotateLeft, facing, {-1, 0}}, {"RotateRight", &SystemLock::RotateRight, facing, {1, 0}},
        {"RotateUp", &SystemLock::RotateUp, nearSide, {0, 1}},    {"RotateDown", &SystemLock::RotateDown, nearSide, {0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every step starts from the same pose; otherwise earlier moves and turns would add up and
        // change where the probe lands.
        content.setLocalPosition(Vec3(0));
        content.setLocalRotation(kIdentityRotation);
        const Vec2 before = c.probe();
        (lock->*c.step)();
        const Vec2 moved = c.probe() - before;
        // Clearly the labelled way (at least 10 pixels), and mostly along it.
        EXPECT_GT(glm::dot(moved, c.way), 10.0f);
        // Swapping x and y of the labelled way gives the axis across it: {-1, 0} becomes {0, -1},
        // and abs drops its sign. The probe must go more than twice as far along the way as across
        // it, which leaves room for perspective.
        EXPECT_GT(glm::dot(moved, c.way), 2 * std::abs(glm::dot(moved, Vec2(c.way.y, c.way.x))));
    }
}

// Scaling is a plain subtraction without a floor: 1 - 3 * 0.4 = -0.2 on each axis, so enough steps
// turn the content inside out.
TEST_F(LockAdjustTest, ScaleDownPassesZeroAndTurnsAreInTheNodesOwnFrame) {
    Node& content = app.createNode("Content");
    SystemLock::content = &content;
    lock->scaleFactor = 0.4f;
    for (int i = 0; i < 3; ++i) lock->ScaleDown();
    expectNear(content.localScale(), Vec3(-0.2f));
    content.setLocalEulerAngles(Vec3(0, 90, 0));
    lock->rotateFactor = 30;
    lock->RotateUp();  // about the node's own X, after its turn about Y
    // The order of the product matters: the new turn stands on the right, so it acts in the node's
    // own frame. The other order would turn about the parent's X.
    const Quat expected = eulerDegrees(Vec3(0, 90, 0)) * eulerDegrees(Vec3(30, 0, 0));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; abs
    // accepts both.
    EXPECT_NEAR(std::abs(glm::dot(content.localRotation(), expected)), 1.0f, 1e-4f);
}

TEST_F(LockAdjustTest, AdjustStepsWithoutContentDoNothing) {
    // The bystander sits under the lock root, so a step that fell back to the root's children when
    // there is no content would show here.
    Node& bystander = app.createNode("Bystander", lock->onLock.get());
    SystemLock::content.reset();
    lock->MoveUp();
    lock->MoveLeft();
    lock->RotateLeft();
    lock->ScaleUp();
    expectNear(bystander.localPosition(), Vec3(0, 0, 0));
    expectNear(bystander.localScale(), Vec3(1, 1, 1));
    expectNear(bystander.localEulerAngles(), Vec3(0, 0, 0));
}

// With no marker there is no model to put back, but the camera rig still returns to its fixed
// pose: height 1.5, scale 1, tilted 10 degrees about X.
TEST_F(LockAdjustTest, ResetModelWithoutCurrentMarkerResetsOnlyTheCameraRig) {
    Node& rig = *lock->resetCamera;
    rig.setLocalPosition(Vec3(5, 5, 5));
    rig.setLocalScale(Vec3(3, 3, 3));
    lock->imageTarget.reset();
    lock->ResetModel();
    expectNear(rig.localPosition(), Vec3(0, 1.5f, 0));
    expectNear(rig.localScale(), Vec3(1, 1, 1));
    expectNear(rig.localEulerAngles(), Vec3(10, 0, 0));
}

// --- ChangeSound ---

class ChangeSoundTest : public ::testing::Test {
protected:
    App app;
    // The node is built detached and gets its clips before app.adopt, because the clip is picked
    // once, as the node comes to life. Ownership moves to the app; the returned reference stays
    // good because the node itself does not move.
    ChangeSound& make() {
        installSimMedia(app);
        auto n = app.createDetached("Narration");
        n->addComponent<AudioSource>();
        auto& s = n->addComponent<ChangeSound>();
        s.clip = {AssetPath{"en.wav"}, AssetPath{"cn.wav"}};
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.push_back(std::move(n));
        app.adopt(std::move(nodes));
        return s;
    }
};

TEST_F(ChangeSoundTest, PicksTheClipOfTheLanguageAtCreation) {
    SystemLanguage::language = Language::China;
    ChangeSound& s = make();
    EXPECT_EQ(s.audio->clip.path, "cn.wav");
    SystemLanguage::language = Language::English;  // chosen later: no change
    EXPECT_EQ(s.audio->clip.path, "cn.wav");
}

// The list has two entries, English first and Chinese second, so Japanese has no entry of its own.
// The source must stay empty instead of taking another language's clip, and the error log names
// the language.
TEST_F(ChangeSoundTest, LanguageBeyondTheListPutsNoClipAndSaysSo) {
    SystemLanguage::language = Language::Japan;
    ChangeSound& s = make();
    EXPECT_TRUE(s.audio->clip.empty());
    EXPECT_TRUE(app.log().contains("no clip for language Japan", LogLevel::Error));
}

TEST_F(ChangeSoundTest, StartsAsTwoEmptyEntriesAndSeeksTheSource) {
    // This one has no node or app, so it shows what the constructor alone sets up.
    ChangeSound fresh;
    EXPECT_EQ(fresh.clip.size(), 2u);
    ChangeSound& s = make();
    s.SetSeek(1.5f);
    EXPECT_NEAR(s.audio->time(), 1.5, 1e-6);
}

// --- ZoomPlane ---

class ZoomPlaneTest : public ::testing::Test, public MarkerFixture {
protected:
    // The camera at z = -10 looks along +Z at the model in the origin. The shield stands nearer
    // and to the side at (3, 0, -5), so a test chooses what the ray meets just by where it points.
    ZoomPlaneTest() {
        installBulletPhysics(app);
        Node* cam = &lock->arCam->node();
        cam->setPosition(Vec3(0, 0, -10));
        model.addComponent<BoxCollider>();
        shield.addComponent<BoxCollider>();
        shield.setPosition(Vec3(3, 0, -5));
        plane.setActive(false);
        zoom.plane = &plane;
    }
    // Projects the world point to a pixel with the main camera and hands it over as the pointer
    // position. It does not tap; the tests call onColliderTap themselves.
    void pointAt(const Vec3& world) {
        PointerState p;
        p.position = Vec2(lock->mainCam->worldToScreenPoint(world));
        ColliderInput::of(app).update(p);
    }
    Node& model = app.createNode("Model");
    Node& shield = app.createNode("Shield");
    Node& plane = app.createNode("Plane");
    // Members are set up in the order they are declared, so this must stay below model, which it
    // is added to.
    ZoomPlane& zoom = model.addComponent<ZoomPlane>();
};

// The unit box around the origin has its near face at z = -0.5, where the ray along the axis
// enters it. The plane's forward then points along -Z, back to the camera.
TEST_F(ZoomPlaneTest, TapOnTheModelShowsThePlaneThereFacingTheCamera) {
    pointAt(Vec3(0, 0, 0));
    zoom.onColliderTap();
    EXPECT_TRUE(plane.activeSelf());
    expectNear(plane.position(), Vec3(0, 0, -0.5f));
    expectNear(plane.forward(), Vec3(0, 0, -1));
}

// The nearest hit decides. It is the shield, not the model, so the plane is moved to the hit but
// switched off. The ray covers 4.5 of the 5 units of depth to the shield's centre, which gives x =
// 3 * 0.9 = 2.7.
TEST_F(ZoomPlaneTest, AColliderInFrontTakesThePlaneButHidesIt) {
    plane.setActive(true);
    pointAt(Vec3(3, 0, -5));
    zoom.onColliderTap();
    EXPECT_FALSE(plane.activeSelf());
    // The ray from the camera to the shield's centre meets its front face at z = -5.5.
    expectNear(plane.position(), Vec3(3 * 4.5f / 5, 0, -5.5f));
}

// The ray to (40, 0, 0) is already at x = 18 at the depth of the shield's front face and passes
// both boxes. With no hit, position and visibility both stay as they were.
TEST_F(ZoomPlaneTest, AMissChangesNothing) {
    plane.setPosition(Vec3(7, 7, 7));
    pointAt(Vec3(40, 0, 0));
    zoom.onColliderTap();
    EXPECT_FALSE(plane.activeSelf());
    expectNear(plane.position(), Vec3(7, 7, 7));
}

}  // namespace
}  // namespace arbook::test
