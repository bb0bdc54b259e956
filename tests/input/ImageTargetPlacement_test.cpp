// Image targets place their nodes through the AR camera they name, from the pose the tracker reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "backends/sim/tracker/ScriptedTracker.h"
#include "backends/sim/tracker/SimTracker.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/physics/Camera.h"
#include "platform/Screen.h"
#include "platform/tracker/ImageTarget.h"

using namespace arbook;

namespace {

void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

int errorsMentioning(App& app, const std::string& text) {
    const auto& lines = app.log().lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.level == LogLevel::Error && l.text.find(text) != std::string::npos;
    }));
}

class ImageTargetPlacementTest : public ::testing::Test {
protected:
    App app;
    ScriptedTracker& tracker = installScriptedTracker(app);
    Node& rig = app.createNode("Rig");
    Camera& camera = app.createNode("Eye", &rig).addComponent<Camera>();
    Node& marker = app.createNode("Marker");
    ImageTarget& target = marker.addComponent<ImageTarget>();

    void SetUp() override {
        target.targetName = "page";
        target.arCamera = &camera;
        rig.setLocalPosition({1, 2, 3});
        rig.setLocalEulerAngles({10, 30, 0});
        rig.setLocalScale({3, 3, 3});  // the camera's scale does not count
    }
};

TEST_F(ImageTargetPlacementTest, TheNodeGoesWhereTheCameraSeesThePage) {
    TargetPose pose;
    pose.position = {0.5f, -0.25f, 4};
    pose.rotation = angleAxis(20, Vec3(1, 0, 0)) * squareToCamera();
    tracker.setPose("page", TrackerStatus::Tracked, pose);
    marker.setLocalScale({2, 2, 2});
    app.tick(1.0 / 60);
    const Node& eye = camera.node();
    expectNear(marker.position(), eye.position() + eye.rotation() * pose.position);
    EXPECT_NEAR(std::abs(glm::dot(marker.rotation(), eye.rotation() * pose.rotation)), 1, 1e-5);
    expectNear(marker.localScale(), {2, 2, 2});
    // Right of and below the screen's centre, as the pose's +x and -y say.
    const Vec3 p = camera.worldToScreenPoint(marker.position());
    EXPECT_GT(p.x, 540);
    EXPECT_LT(p.y, 960);
    // The camera moves: the next publish follows it.
    rig.setLocalPosition({-5, 0, 0});
    app.tick(1.0 / 60);
    expectNear(marker.position(), eye.position() + eye.rotation() * pose.position);
}

TEST_F(ImageTargetPlacementTest, NoPoseTrackingOffOrNoCameraLeaveTheNodeWhereItIs) {
    marker.setLocalPosition({7, 7, 7});
    tracker.setStatus("page", TrackerStatus::Tracked);  // a status without a pose
    app.tick(1.0 / 60);
    expectNear(marker.position(), {7, 7, 7});

    TargetPose pose;
    pose.position = {0, 0, 2};
    tracker.setPose("page", TrackerStatus::Tracked, pose);
    target.setTracking(false);
    app.tick(1.0 / 60);
    expectNear(marker.position(), {7, 7, 7});

    // Without a camera: one error naming the target and the field, however many frames go by.
    target.setTracking(true);
    target.arCamera.reset();
    for (int i = 0; i < 3; ++i) app.tick(1.0 / 60);
    expectNear(marker.position(), {7, 7, 7});
    EXPECT_EQ(errorsMentioning(app, "ImageTarget \"page\" on \"Marker\": no arCamera set"), 1);
    EXPECT_EQ(target.status(), TrackerStatus::Tracked);  // the status is reported all the same

    // Lost: the pose goes with it.
    target.arCamera = &camera;
    tracker.setStatus("page", TrackerStatus::NoPose);
    app.tick(1.0 / 60);
    expectNear(marker.position(), {7, 7, 7});
    EXPECT_FALSE(tracker.pose("page"));
}

TEST(ShownFieldOfViewTest, FollowsThePartOfThePictureTheScreenShows) {
    // 640 x 480 at a 60 degree horizontal view: fy = 320 / tan 30.
    CameraLens lens;
    lens.width = 640;
    lens.height = 480;
    lens.fx = lens.fy = 320 / std::tan(glm::radians(30.0));
    const struct {
        int w, h;
        float degrees;
    } cases[] = {
        {1080, 1920, 46.826f},  // portrait: the whole height shows, the sides are cropped
        {640, 480, 46.826f},    // the picture's own shape
        {1280, 720, 35.983f},   // landscape 16:9: 360 of the 480 rows show
        {1000, 100, 6.609f},    // a wide strip: 64 rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto fov = shownFieldOfView(lens, c.w, c.h);
        ASSERT_TRUE(fov);
        EXPECT_NEAR(*fov, c.degrees, 0.01f);
    }
    lens.fy = 0;
    EXPECT_FALSE(shownFieldOfView(lens, 1080, 1920));
    lens.fy = 500;
    lens.height = 0;
    EXPECT_FALSE(shownFieldOfView(lens, 1080, 1920));
}

}  // namespace
