#include "backends/opencv/TargetPoseSync.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/App.h"
#include "platform/Node.h"
#include "platform/physics/Camera.h"

namespace arbook {
namespace {

PagePose poseOf(const cv::Matx33d& rotation, cv::Vec3d translation) {
    PagePose pose;
    pose.rotation = rotation;
    pose.translation = translation;
    return pose;
}

void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

TEST(PageInCameraSpaceTest, OpenCvAxesBecomeOursInPageWidths) {
    // Page centre right of, below and in front of the camera: ours is -x (right), -y (down), +z.
    const CameraRelativePose p = pageInCameraSpace(poseOf(cv::Matx33d::eye(), {0.1, 0.05, 0.5}), 0.2);
    expectNear(p.position, {-0.5f, -0.25f, 2.5f});
    // Square and upright: the camera's own rotation.
    EXPECT_NEAR(std::abs(glm::dot(p.rotation, kIdentityRotation)), 1, 1e-6);
}

TEST(PageInCameraSpaceTest, PageAxesFollowTheConvention) {
    // The page turned a quarter about the camera's view axis (OpenCV: x -> y): its right edge points down
    // the picture. The marker's +X is the page's left edge, so it points up the picture: our +Y.
    const cv::Matx33d quarter(0, -1, 0, 1, 0, 0, 0, 0, 1);
    const CameraRelativePose p = pageInCameraSpace(poseOf(quarter, {0, 0, 1}), 0.2);
    expectNear(p.rotation * Vec3(1, 0, 0), {0, 1, 0});  // +X: the page's left edge, up the screen
    expectNear(p.rotation * Vec3(0, 0, 1), {0, 0, 1});  // +Z: into the page
    // A page tilted back (top edge away): its top edge (+Y) leans into the view (+Z).
    const double t = 30 * CV_PI / 180;
    const cv::Matx33d tilt(1, 0, 0, 0, std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t));
    const CameraRelativePose q = pageInCameraSpace(poseOf(tilt, {0, 0, 1}), 0.2);
    const Vec3 up = q.rotation * Vec3(0, 1, 0);
    EXPECT_GT(up.y, 0.8f);
    EXPECT_GT(up.z, 0.4f);
}

TEST(FindMarkerCameraTest, TheFirstCameraDrawingLayerZero) {
    App app;
    EXPECT_EQ(findMarkerCamera(app), nullptr);
    Camera& lock = app.createNode("Lock").addComponent<Camera>();
    lock.cullingMask = 256;
    EXPECT_EQ(findMarkerCamera(app), nullptr);
    Camera& all = app.createNode("All").addComponent<Camera>();
    all.depth = 2;
    Camera& marker = app.createNode("Marker").addComponent<Camera>();
    marker.cullingMask = 1;
    EXPECT_EQ(findMarkerCamera(app), &marker);  // lower depth draws first
    marker.node().setActive(false);
    EXPECT_EQ(findMarkerCamera(app), &all);
}

TEST(VerticalFieldOfViewTest, FromTheFocalLength) {
    EXPECT_NEAR(verticalFieldOfView(CameraIntrinsics::fromFieldOfView({640, 480}, 60), 480), 46.83, 0.01);
    EXPECT_NEAR(verticalFieldOfView({500, 500, 320, 240}, 1000), 90, 1e-9);
}

}  // namespace
}  // namespace arbook
