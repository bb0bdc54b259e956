/*
 * Checks how a camera maps between world points, screen pixels and rays, mostly on the default
 * screen of 1080 x 1920 with its centre at (540, 960). Expected positions are either computed by
 * hand or compared with a second route through the camera, such as the projection and view
 * matrices or the inverse mapping, so that these cannot drift apart. The x and y of a screen point
 * are pixels and its z is the distance along the view direction, which the inverse mapping needs
 * to find the world point again. The remaining tests cover the screen size settings, layer masks,
 * the drawing order of cameras and extreme camera values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/App.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Cameras.h"
#include "platform/Screen.h"

using namespace arbook;
using arbook::test::expectVec;

namespace {

class CameraTest : public ::testing::Test {
protected:
    App app;  // the default screen: 1080 x 1920
    Node& node = app.createNode("camera");
    Camera& cam = node.addComponent<Camera>();
};

TEST_F(CameraTest, PointStraightAheadLandsAtTheScreenCentre) {
    node.setLocalPosition({1, 2, 3});
    node.setLocalEulerAngles({20, 35, 10});
    // Seven units along the forward direction, whatever the rotation, so only the depth of 7 is
    // left and the point falls on the centre.
    const Vec3 ahead = node.position() + node.forward() * 7.0f;
    expectVec(cam.worldToScreenPoint(ahead), {540, 960, 7}, 1e-3f);
    cam.orthographic = true;
    expectVec(cam.worldToScreenPoint(ahead), {540, 960, 7}, 1e-3f);
}

TEST_F(CameraTest, PlusXIsRightOfTheCentreAndTheViewMatrixAgrees) {
    // Left-handed: a camera at the origin looking along +Z sees +X to the right and +Y up, and the
    // renderer's matrices put the point where worldToScreenPoint does.
    const struct {
        Vec3 world;
        bool right, up;
    } cases[] = {{{1, 0, 10}, true, false}, {{-1, 0, 10}, false, false}, {{1, 1, 960}, true, true}, {{-2, 3, 5}, false, true}};
    for (const auto& c : cases) {
        const Vec3 p = cam.worldToScreenPoint(c.world);
        EXPECT_EQ(p.x > 540, c.right) << c.world.x;
        // A point at height 0 lies exactly on the centre line, where rounding alone would decide
        // the comparison.
        if (c.world.y != 0) {
            EXPECT_EQ(p.y > 960, c.up) << c.world.y;
        }
        const Vec4 clip = cam.projectionMatrix() * cam.viewMatrix() * Vec4(c.world, 1);
        // Dividing by w gives a range of -1 to 1 across the screen. Adding 1 and multiplying by
        // half the width maps -1 to pixel 0, 0 to 540 and 1 to 1080; the height works the same way
        // with 960.
        EXPECT_NEAR((clip.x / clip.w + 1) * 540, p.x, 1e-2f);
        EXPECT_NEAR((clip.y / clip.w + 1) * 960, p.y, 1e-2f);
    }
    // Turned, the view matrix still agrees (and the point ahead stays at the centre in depth).
    node.setLocalEulerAngles({15, 120, -30});
    node.setLocalPosition({2, -1, 4});
    for (const Vec3 world : {Vec3(1, 2, 3), Vec3(-4, 0, 9)}) {
        const Vec3 p = cam.worldToScreenPoint(world);
        const Vec4 clip = cam.projectionMatrix() * cam.viewMatrix() * Vec4(world, 1);
        // Points level with or behind the camera are left out of the comparison.
        if (p.z <= 0) continue;
        EXPECT_NEAR((clip.x / clip.w + 1) * 540, p.x, 1e-2f);
        EXPECT_NEAR((clip.y / clip.w + 1) * 960, p.y, 1e-2f);
    }
}

TEST_F(CameraTest, OffAxisPointsLandWhereComputedByHand) {
    // With a 90 degree field of view the view at distance 10 is 10 high each way of the centre and
    // 10 * 1080 / 1920 = 5.625 wide each way. The camera's right is its node's +X.
    cam.fieldOfView = 90;
    // The first row lies halfway to the edge on both axes: 540 + 540 * 2.8125 / 5.625 = 810 and
    // 960 + 960 * 5 / 10 = 1440. In the turned row the depth is the world x of 10, and z = -2.8125
    // counts as 2.8125 to the right, which gives the same pixel. A point behind the camera is
    // still reported, with a negative depth.
    const struct {
        const char* name;
        Vec3 cameraEuler;
        Vec3 world;
        Vec3 screen;
    } cases[] = {
        {"up and right", {0, 0, 0}, {2.8125f, 5, 10}, {810, 1440, 10}},
        {"down and left", {0, 0, 0}, {-2.8125f, -5, 10}, {270, 480, 10}},
        {"corner", {0, 0, 0}, {5.625f, 10, 10}, {1080, 1920, 10}},
        // Turned 90 degrees about Y the camera looks along +X and its right is -Z.
        {"turned", {0, 90, 0}, {10, 5, -2.8125f}, {810, 1440, 10}},
        {"behind", {0, 0, 0}, {0, 0, -4}, {540, 960, -4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node.setLocalEulerAngles(c.cameraEuler);
        expectVec(cam.worldToScreenPoint(c.world), c.screen, 1e-2f);
    }
}

TEST_F(CameraTest, OrthographicIgnoresDistance) {
    // Half height 5, half width 5 * 0.5625 = 2.8125.
    cam.orthographic = true;
    cam.orthographicSize = 5;
    node.setLocalPosition({0, 0, -2});
    // x is half of the half width, so 540 + 270 = 810, and y is half of the half height, so 960 +
    // 480 = 1440. The camera stands at z = -2, which makes the depth 1 + 2 = 3; in the next line
    // only that depth changes.
    expectVec(cam.worldToScreenPoint({1.40625f, 2.5f, 1}), {810, 1440, 3}, 1e-2f);
    expectVec(cam.worldToScreenPoint({1.40625f, 2.5f, 50}), {810, 1440, 52}, 1e-2f);
}

TEST_F(CameraTest, ScreenSizeComesFromTheSettings) {
    App square;
    square.settings().set("screen.width", "1000");
    square.settings().set("screen.height", "1000");
    auto& c = square.createNode("cam").addComponent<Camera>();
    c.fieldOfView = 90;
    // On a square screen the view at distance 10 is 10 wide each way, so x = 5 lands at 500 + 500
    // * 5 / 10 = 750. With the default portrait shape the same point would be near the right edge.
    expectVec(c.worldToScreenPoint({5, 0, 10}), {750, 500, 10}, 1e-2f);
    EXPECT_EQ(Screen::of(square).width(), 1000);
}

TEST(Screen, UnusableSettingsFallBackToTheDefaults) {
    // Width and height are judged separately: in the last row the width falls back to 1080 while
    // the height of 640 is kept.
    const struct {
        const char* width;
        const char* height;
        int wantWidth;
        int wantHeight;
    } cases[] = {
        {"720", "1280", 720, 1280},
        {"0", "-5", 1080, 1920},
        {"wide", "1.5", 1080, 1920},
        {"1e9", "640", 1080, 640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        App app;
        app.settings().set("screen.width", c.width);
        app.settings().set("screen.height", c.height);
        EXPECT_EQ(Screen::of(app).width(), c.wantWidth);
        EXPECT_EQ(Screen::of(app).height(), c.wantHeight);
    }
    // A size set directly does not fall back to the defaults; it is raised to at least 1 on each
    // axis, so a division by width or height stays possible.
    Screen s(10, 10);
    s.setSize(0, -3);
    EXPECT_EQ(s.width(), 1);
    EXPECT_EQ(s.height(), 1);
}

TEST_F(CameraTest, ScreenPointAndWorldPointRoundTrip) {
    node.setLocalPosition({3, -1, 2});
    node.setLocalEulerAngles({-15, 200, 5});
    // The points lie on different sides of the camera, so for a given pose some may be behind it
    // and are skipped below.
    const Vec3 points[] = {{3, -1, 12}, {0, 4, -6}, {10, 2, 3}};
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        for (const Vec3& p : points) {
            SCOPED_TRACE(ortho ? "orthographic" : "perspective");
            const Vec3 s = cam.worldToScreenPoint(p);
            if (s.z <= 0) continue;  // not in view
            expectVec(cam.screenToWorldPoint(s), p, 2e-3f);
        }
    }
    // A screen point at distance 0 is the camera itself for a perspective camera.
    cam.orthographic = false;
    expectVec(cam.screenToWorldPoint({100, 200, 0}), node.position(), 1e-4f);
}

TEST_F(CameraTest, RayThroughAScreenPointPassesThroughTheWorldPointThere) {
    node.setLocalPosition({1, 1, 1});
    node.setLocalEulerAngles({10, -30, 0});
    // This distance is measured along the view direction and not along the ray: a ray away from
    // the centre travels further than 0.5 to reach the near plane, hence the dot product with
    // viewDirection() below.
    cam.nearClipPlane = 0.5f;
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.orthographic = ortho;
        const Vec3 target = cam.screenToWorldPoint({810, 1440, 20});
        const Ray ray = cam.screenPointToRay({810, 1440});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane ...
        EXPECT_NEAR(glm::dot(ray.origin - node.position(), cam.viewDirection()), 0.5f, 1e-4f);
        // ... and reaches the target.
        const float along = glm::dot(target - ray.origin, ray.direction);
        // Because the direction has length 1, the dot product is the distance along the ray to the
        // point nearest the target. If the ray missed the target, that point would differ from it.
        expectVec(ray.pointAt(along), target, 2e-3f);
    }
    // The centre ray is the view direction.
    cam.orthographic = false;
    expectVec(cam.screenPointToRay({540, 960}).direction, cam.viewDirection(), 1e-5f);
}

TEST_F(CameraTest, MatricesForARendererAgreeWithWorldToScreen) {
    node.setLocalPosition({2, 3, -4});
    node.setLocalEulerAngles({25, 40, 15});
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 100;
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.orthographic = ortho;
        // A point 8 ahead, 1.5 up and 2 to the left in the camera's own axes, so it lies off the
        // centre on both axes and well between the clip planes at 0.1 and 100.
        const Vec3 p = node.position() + node.forward() * 8.0f + node.up() * 1.5f - node.right() * 2.0f;
        const Vec4 clip = cam.projectionMatrix() * cam.viewMatrix() * Vec4(p, 1);
        const Vec3 ndc = Vec3(clip) / clip.w;
        const Vec3 s = cam.worldToScreenPoint(p);
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080, s.x, 1e-2f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 1920, s.y, 1e-2f);
        EXPECT_GT(ndc.z, -1.0f);  // between the near and far planes
        EXPECT_LT(ndc.z, 1.0f);
    }
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    // Bit n of the mask stands for layer n, and -1 has all 32 bits set. Layers 32 and -1 have no
    // bit and are not drawn even with that mask; shifting by such an amount would be undefined in
    // C++. The row for layer 31 shifts an unsigned 1, so that the top bit is reached without
    // overflowing an int.
    const struct {
        const char* name;
        int mask;
        int layer;
        bool drawn;
    } cases[] = {
        {"everything, layer 0", -1, 0, true},
        {"everything, layer 31", -1, 31, true},
        {"0 and 8, layer 8", (1 << 0) | (1 << 8), 8, true},
        {"0 and 8, layer 2", (1 << 0) | (1 << 8), 2, false},
        {"nothing", 0, 0, false},
        {"layer 31 alone", static_cast<int>(1u << 31), 31, true},
        {"outside the layers", -1, 32, false},
        {"negative layer", -1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cam.cullingMask = c.mask;
        EXPECT_EQ(cam.drawsLayer(c.layer), c.drawn);
    }
}

TEST_F(CameraTest, CamerasThatAreOnAreListedByDepth) {
    Camera& top = app.createNode("top").addComponent<Camera>();
    top.depth = 5;
    Camera& under = app.createNode("under").addComponent<Camera>();
    under.depth = -1;
    // Lower depths come first. The camera of the fixture keeps its default depth, which falls
    // between -1 and 5, and the result does not follow the order of creation, in which it was the
    // first.
    EXPECT_EQ(Cameras::of(app).inDrawOrder(), (std::vector<Camera*>{&under, &cam, &top}));
    // A camera drops out of the list either when it is disabled itself or when its node is
    // inactive. Enabled again, it returns to the place its depth gives it.
    top.setEnabled(false);
    under.node().setActive(false);
    EXPECT_EQ(Cameras::of(app).inDrawOrder(), (std::vector<Camera*>{&cam}));
    top.setEnabled(true);
    EXPECT_EQ(Cameras::of(app).inDrawOrder(), (std::vector<Camera*>{&cam, &top}));
}

TEST_F(CameraTest, DegenerateSettingsGiveFiniteResults) {
    // A field of view of 0 makes the tangent of the half angle 0, and the point below has depth 0,
    // so both could end up as divisors. Only finite results are required here, not particular
    // values.
    cam.fieldOfView = 0;
    cam.nearClipPlane = -1;
    const Vec3 s = cam.worldToScreenPoint({1, 1, 0});  // on the camera's own plane
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    const Ray r = cam.screenPointToRay({0, 0});
    EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.origin.x));
    cam.orthographic = true;
    // A half height of 0 would be a divisor in the same way for an orthographic camera.
    cam.orthographicSize = 0;
    EXPECT_TRUE(std::isfinite(cam.worldToScreenPoint({1, 1, 1}).x));
}

}  // namespace
