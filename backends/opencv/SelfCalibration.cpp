#include "backends/opencv/SelfCalibration.h"

#include <algorithm>
#include <cmath>

namespace arbook {

namespace {

double degrees(double radians) { return radians * 180 / CV_PI; }

// The page's axes in the camera at focal length f (up to a common scale).
void axes(const cv::Matx33d& c, double f, cv::Vec3d& u1, cv::Vec3d& u2) {
    u1 = {c(0, 0) / f, c(1, 0) / f, c(2, 0)};
    u2 = {c(0, 1) / f, c(1, 1) / f, c(2, 1)};
}

// The two equations of one view at f: the cosine of the angle between the axes, and the relative
// difference of their squared lengths. Both are zero at the true f and scale-free.
cv::Vec2d residuals(const cv::Matx33d& c, double f) {
    cv::Vec3d u1, u2;
    axes(c, f, u1, u2);
    const double a = u1.dot(u1), b = u2.dot(u2);
    if (!(a > 0) || !(b > 0)) return {1, 1};
    return {u1.dot(u2) / std::sqrt(a * b), (a - b) / (a + b)};
}

double angleDeg(const cv::Vec3d& a, const cv::Vec3d& b) { return degrees(std::acos(std::clamp(std::abs(a.dot(b)), 0.0, 1.0))); }

}  // namespace

void SelfCalibration::reset(cv::Size frame, double assumedFocal) {
    frame_ = frame;
    focal_ = assumedFocal;
    estimate_.reset();
    views_.clear();
}

double SelfCalibration::cost(const std::vector<cv::Matx33d>& centred, double f) {
    double sum = 0;
    for (const cv::Matx33d& c : centred) {
        const cv::Vec2d r = residuals(c, f);
        sum += r.dot(r);
    }
    return sum;
}

void SelfCalibration::observe(const cv::Matx33d& homography, cv::Size pageSize) {
    if (frame_.area() == 0 || !(focal_ > 0)) return;
    // The principal point is taken at the picture's centre, as the assumed intrinsics have it.
    const cv::Matx33d shift(1, 0, -frame_.width / 2.0, 0, 1, -frame_.height / 2.0, 0, 0, 1);
    cv::Matx33d centred = shift * homography;
    const double scale = cv::norm(centred);
    if (!(scale > 0) || !std::isfinite(scale)) return;
    centred *= 1 / scale;
    cv::Vec3d u1, u2;
    axes(centred, focal_, u1, u2);
    cv::Vec3d normal = u1.cross(u2);
    const double length = cv::norm(normal);
    if (!(length > 0)) return;
    normal *= 1 / length;
    View view;
    view.centred = centred;
    view.normal = normal;
    view.tiltDeg = degrees(std::acos(std::clamp(std::abs(normal[2]), 0.0, 1.0)));
    if (view.tiltDeg < kMinTiltDeg) return;
    const cv::Vec3d middle = homography * cv::Vec3d(pageSize.width / 2.0, pageSize.height / 2.0, 1);
    if (!(std::abs(middle[2]) > 1e-12)) return;
    view.centre = {middle[0] / middle[2], middle[1] / middle[2]};
    for (const View& kept : views_) {
        if (angleDeg(kept.normal, normal) < kNewViewDeg && cv::norm(kept.centre - view.centre) < kNewViewShift * frame_.width) return;
    }
    views_.push_back(view);
    if (views_.size() > kMaxViews) views_.pop_front();
    solve();
}

void SelfCalibration::solve() {
    if (views_.size() < kMinViews) return;
    double spread = 0;
    for (std::size_t i = 0; i < views_.size(); ++i) {
        for (std::size_t j = i + 1; j < views_.size(); ++j) spread = std::max(spread, angleDeg(views_[i].normal, views_[j].normal));
    }
    if (spread < kMinTiltSpreadDeg) return;
    std::vector<cv::Matx33d> used;
    for (const View& v : views_) used.push_back(v.centred);
    const double lo = std::log(frame_.width / 2.0 / std::tan(kWidestFov * CV_PI / 360));
    const double hi = std::log(frame_.width / 2.0 / std::tan(kNarrowestFov * CV_PI / 360));
    const auto fit = [&](const std::vector<cv::Matx33d>& views) {
        // A coarse scan over log f, then a golden-section search around its best point.
        constexpr int kSteps = 120;
        int best = 0;
        double bestCost = 1e300;
        for (int i = 0; i <= kSteps; ++i) {
            const double c = cost(views, std::exp(lo + (hi - lo) * i / kSteps));
            if (c < bestCost) {
                bestCost = c;
                best = i;
            }
        }
        if (best == 0 || best == kSteps) return std::optional<double>();
        double a = lo + (hi - lo) * (best - 1) / kSteps, b = lo + (hi - lo) * (best + 1) / kSteps;
        const double g = (std::sqrt(5.0) - 1) / 2;
        double x1 = b - g * (b - a), x2 = a + g * (b - a);
        double c1 = cost(views, std::exp(x1)), c2 = cost(views, std::exp(x2));
        while (b - a > 1e-5) {
            if (c1 < c2) {
                b = x2;
                x2 = x1;
                c2 = c1;
                x1 = b - g * (b - a);
                c1 = cost(views, std::exp(x1));
            } else {
                a = x1;
                x1 = x2;
                c1 = c2;
                x2 = a + g * (b - a);
                c2 = cost(views, std::exp(x2));
            }
        }
        return std::optional<double>((a + b) / 2);
    };
    std::optional<double> logF = fit(used);
    if (!logF) return;
    // One pass against outliers (a pose followed wrongly for a moment): views that fit far worse than
    // the others are left out and the fit made again.
    std::vector<double> errors;
    for (const cv::Matx33d& c : used) errors.push_back(cv::norm(residuals(c, std::exp(*logF))));
    std::vector<double> sorted = errors;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double limit = std::max(3 * sorted[sorted.size() / 2], kMaxResidual);
    std::vector<cv::Matx33d> kept;
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (errors[i] <= limit) kept.push_back(used[i]);
    }
    if (kept.size() < kMinViews) return;
    if (kept.size() < used.size()) {
        logF = fit(kept);
        if (!logF) return;
    }
    const double equations = 2.0 * static_cast<double>(kept.size());
    const double c0 = cost(kept, std::exp(*logF));
    if (std::sqrt(c0 / equations) > kMaxResidual) return;
    // How well the views fix f: the curvature of the cost over log f against the residuals' spread.
    constexpr double h = 0.01;
    const double curvature = (cost(kept, std::exp(*logF + h)) - 2 * c0 + cost(kept, std::exp(*logF - h))) / (h * h);
    if (!(curvature > 0)) return;
    const double variance = c0 / std::max(1.0, equations - 1);
    if (std::sqrt(2 * variance / curvature) > kMaxUncertainty) return;
    estimate_ = std::exp(*logF);
}

CameraIntrinsics SelfCalibration::intrinsicsFor(cv::Size frame, const CameraIntrinsics& assumed) {
    if (frame != frame_) reset(frame, assumed.fx);
    CameraIntrinsics k = assumed;
    k.fx = k.fy = step();
    return k;
}

double SelfCalibration::step() {
    if (estimate_ && focal_ > 0) {
        const double towards = std::log(*estimate_ / focal_);
        focal_ *= std::exp(std::clamp(kHandOverShare * towards, -kMaxStep, kMaxStep));
    }
    return focal_;
}

}  // namespace arbook
