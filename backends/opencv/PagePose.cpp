#include "backends/opencv/PagePose.h"

#include <cmath>

namespace arbook {

std::array<cv::Point2d, 4> pageOutline(cv::Size s) {
    const double right = s.width - 0.5, bottom = s.height - 0.5;
    return {cv::Point2d(-0.5, -0.5), cv::Point2d(right, -0.5), cv::Point2d(right, bottom), cv::Point2d(-0.5, bottom)};
}

std::array<cv::Point2d, 4> projectCorners(const cv::Matx33d& h, cv::Size s) {
    const auto in = pageOutline(s);
    std::array<cv::Point2d, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Vec3d p = h * cv::Vec3d(in[i].x, in[i].y, 1);
        out[i] = {p[0] / p[2], p[1] / p[2]};
    }
    return out;
}

bool plausibleView(const cv::Matx33d& h, cv::Size s) {
    for (const cv::Point2d& p : pageOutline(s)) {
        // A corner behind the camera's horizon: the page would be folded through infinity.
        if (!((h * cv::Vec3d(p.x, p.y, 1))[2] > 1e-9)) return false;
    }
    const auto c = projectCorners(h, s);
    double area = 0;
    int sign = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2d a = c[i], b = c[(i + 1) % 4], d = c[(i + 2) % 4];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        const double cross = (b - a).cross(d - b);
        const int sg = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (sg == 0 || (sign != 0 && sg != sign)) return false;  // not convex
        sign = sg;
        area += a.cross(b);
        if (cv::norm(b - a) < 8) return false;
    }
    // Page orientation is kept (no mirror image) and the page covers a useful area.
    return sign > 0 && std::abs(area) / 2 >= 400;
}

std::optional<PagePose> poseFromHomography(const cv::Matx33d& homography, cv::Size pageSize, double width,
                                           const CameraIntrinsics& intrinsics) {
    if (!intrinsics.valid() || width <= 0 || pageSize.width <= 0) return std::nullopt;
    // Metres on the page (origin at its centre, which in pixel-centred coordinates is at
    // (width - 1) / 2) to page pixels, then through the homography and K^-1: the result is
    // proportional to [r1 r2 t].
    const double perMetre = pageSize.width / width;
    const cv::Matx33d toPixels(perMetre, 0, (pageSize.width - 1) / 2.0, 0, perMetre, (pageSize.height - 1) / 2.0, 0, 0, 1);
    const cv::Matx33d m = intrinsics.matrix().inv() * homography * toPixels;
    cv::Vec3d r1(m(0, 0), m(1, 0), m(2, 0)), r2(m(0, 1), m(1, 1), m(2, 1)), t(m(0, 2), m(1, 2), m(2, 2));
    const double n1 = cv::norm(r1), n2 = cv::norm(r2);
    if (!(n1 > 1e-12) || !(n2 > 1e-12)) return std::nullopt;
    double scale = 2.0 / (n1 + n2);
    if (t[2] * scale < 0) scale = -scale;  // the page is in front of the camera
    r1 *= scale;
    r2 *= scale;
    t *= scale;
    // The nearest rotation to [r1 r2 r1xr2].
    const cv::Vec3d r3 = r1.cross(r2);
    const cv::Matx33d approx(r1[0], r2[0], r3[0], r1[1], r2[1], r3[1], r1[2], r2[2], r3[2]);
    cv::Mat w, u, vt;
    cv::SVD::compute(cv::Mat(approx), w, u, vt);
    cv::Matx33d rotation(cv::Mat(u * vt));
    if (cv::determinant(rotation) < 0) return std::nullopt;
    PagePose pose;
    pose.homography = homography;
    pose.corners = projectCorners(homography, pageSize);
    pose.rotation = rotation;
    pose.translation = t;
    return pose;
}

}  // namespace arbook
