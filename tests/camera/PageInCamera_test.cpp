#include "backends/opencv/PageInCamera.h"

#include <gtest/gtest.h>

#include <cmath>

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
    // Page centre right of, below and in front of the camera (OpenCV: +x, +y, +z): ours is +x, -y, +z.
    const TargetPose p = pageInCameraSpace(poseOf(cv::Matx33d::eye(), {0.1, 0.05, 0.5}), 0.2, 0.3);
    expectNear(p.position, {0.5f, -0.25f, 2.5f});
    EXPECT_FLOAT_EQ(p.pageSize.x, 0.2f);
    EXPECT_FLOAT_EQ(p.pageSize.y, 0.3f);
    // Square and upright: right edge to the camera's right, out of the page towards it, top edge up.
    EXPECT_NEAR(std::abs(glm::dot(p.rotation, squareToCamera())), 1, 1e-6);
    expectNear(p.rotation * Vec3(1, 0, 0), {1, 0, 0});
    expectNear(p.rotation * Vec3(0, 1, 0), {0, 0, -1});
    expectNear(p.rotation * Vec3(0, 0, 1), {0, 1, 0});
}

TEST(PageInCameraSpaceTest, PageAxesFollowTheConvention) {
    // The page turned a quarter about the camera's view axis (OpenCV: x -> y): its right edge points
    // down the picture, its top edge (OpenCV -y) to the picture's right.
    const cv::Matx33d quarter(0, -1, 0, 1, 0, 0, 0, 0, 1);
    const TargetPose p = pageInCameraSpace(poseOf(quarter, {0, 0, 1}), 0.2, 0.3);
    expectNear(p.rotation * Vec3(1, 0, 0), {0, -1, 0});  // +X: the page's right edge, down the screen
    expectNear(p.rotation * Vec3(0, 0, 1), {1, 0, 0});   // +Z: its top edge, to the right
    expectNear(p.rotation * Vec3(0, 1, 0), {0, 0, -1});  // +Y: out of the page, towards the camera
    // A page tilted back (top edge away): its top edge (+Z) leans into the view (+Z).
    const double t = 30 * CV_PI / 180;
    const cv::Matx33d tilt(1, 0, 0, 0, std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t));
    const TargetPose q = pageInCameraSpace(poseOf(tilt, {0, 0, 1}), 0.2, 0.3);
    const Vec3 top = q.rotation * Vec3(0, 0, 1);
    EXPECT_NEAR(top.y, std::cos(t), 1e-5);
    EXPECT_NEAR(top.z, std::sin(t), 1e-5);
    // A rotation, never a mirror: the axes keep cross(x, y) = z.
    const Vec3 x = q.rotation * Vec3(1, 0, 0), y = q.rotation * Vec3(0, 1, 0);
    expectNear(glm::cross(x, y), top);
}

TEST(LensOfTest, PictureSizeAndFocalLengths) {
    const CameraLens lens = lensOf(CameraIntrinsics::fromFieldOfView({640, 480}, 60), {640, 480});
    EXPECT_EQ(lens.width, 640);
    EXPECT_EQ(lens.height, 480);
    EXPECT_NEAR(lens.fx, 320 / std::tan(CV_PI / 6), 1e-6);
    EXPECT_NEAR(lens.fy, lens.fx, 1e-9);
}

}  // namespace
}  // namespace arbook
