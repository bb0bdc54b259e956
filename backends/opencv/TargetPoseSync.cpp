#include "backends/opencv/TargetPoseSync.h"

#include <cmath>

#include "backends/opencv/CameraTracker.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Cameras.h"
#include "platform/tracker/ImageTarget.h"

namespace arbook {

CameraRelativePose pageInCameraSpace(const PagePose& pose, double width) {
    // F = diag(-1, -1, 1) takes OpenCV's camera axes to ours and OpenCV's page axes to the marker's;
    // the page's rotation in our camera is then F * R * F, its centre F * t.
    const cv::Matx33d flip(-1, 0, 0, 0, -1, 0, 0, 0, 1);
    const cv::Matx33d r = flip * pose.rotation * flip;
    glm::mat3 m;
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) m[col][row] = static_cast<float>(r(row, col));
    }
    const double unit = width > 0 ? width : 1;
    CameraRelativePose out;
    out.position = Vec3(static_cast<float>(-pose.translation[0] / unit), static_cast<float>(-pose.translation[1] / unit),
                        static_cast<float>(pose.translation[2] / unit));
    out.rotation = glm::normalize(glm::quat_cast(m));
    return out;
}

Camera* findMarkerCamera(App& app) {
    for (Camera* camera : Cameras::of(app).inDrawOrder()) {
        if (camera->drawsLayer(0)) return camera;
    }
    return nullptr;
}

double verticalFieldOfView(const CameraIntrinsics& intrinsics, int frameHeight) {
    return 2 * std::atan(frameHeight / (2 * intrinsics.fy)) * 180 / CV_PI;
}

void TargetPoseSync::setTargetWidth(const std::string& name, double width) { widths_.try_emplace(name, width); }

int TargetPoseSync::apply(App& app, const CameraTracker& tracker) const {
    Camera* camera = findMarkerCamera(app);
    if (!camera) return 0;
    if (fieldOfView_) camera->fieldOfView = static_cast<float>(*fieldOfView_);
    const Node& eye = camera->node();
    const Vec3 eyePosition = eye.position();
    const Quat eyeRotation = eye.rotation();
    int placed = 0;
    for (ImageTarget* target : tracker.targets()) {
        if (!target->trackingOn()) continue;
        const auto width = widths_.find(target->name());
        const std::optional<PagePose> pose = tracker.pose(target->name());
        if (width == widths_.end() || !pose) continue;
        const CameraRelativePose local = pageInCameraSpace(*pose, width->second);
        // The camera's scale does not matter (Camera.h), so its pose is position and rotation only.
        target->node().setPosition(eyePosition + eyeRotation * local.position);
        target->node().setRotation(eyeRotation * local.rotation);
        ++placed;
    }
    return placed;
}

}  // namespace arbook
