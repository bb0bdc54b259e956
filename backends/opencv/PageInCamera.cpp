/*
 * Converts OpenCV's view of a page into the tracker's terms: a change of axes, a change of length
 * unit and a narrowing to float. Both functions are pure and keep no state.
 */
#include "backends/opencv/PageInCamera.h"

namespace arbook {

TargetPose pageInCameraSpace(const PagePose& pose, double width, double height) {
    const cv::Matx33d flipY(1, 0, 0, 0, -1, 0, 0, 0, 1);
    // Columns: the marker's +X (page x), +Y (out of the page: -z) and +Z (up the page: -y).
    const cv::Matx33d markerAxes(1, 0, 0, 0, 0, -1, 0, -1, 0);
    const cv::Matx33d r = flipY * pose.rotation * markerAxes;
    glm::mat3 m;
    for (int col = 0; col < 3; ++col) {
        // glm indexes column first and OpenCV row first, so swapping the indices keeps the matrix
        // from being transposed, which would invert the rotation.
        for (int row = 0; row < 3; ++row) m[col][row] = static_cast<float>(r(row, col));
    }
    const double unit = width > 0 ? width : 1;
    TargetPose out;
    // A page 0.2 m wide and 0.5 m away ends up at z = 2.5.
    out.position = Vec3(static_cast<float>(pose.translation[0] / unit), static_cast<float>(-pose.translation[1] / unit),
                        static_cast<float>(pose.translation[2] / unit));
    out.rotation = glm::normalize(glm::quat_cast(m));
    out.pageSize = Vec2(static_cast<float>(width), static_cast<float>(height));
    return out;
}

CameraLens lensOf(const CameraIntrinsics& intrinsics, cv::Size frame) {
    CameraLens lens;
    lens.width = frame.width;
    lens.height = frame.height;
    lens.fx = intrinsics.fx;
    lens.fy = intrinsics.fy;
    return lens;
}

}  // namespace arbook
