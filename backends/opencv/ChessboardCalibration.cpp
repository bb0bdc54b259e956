#include "backends/opencv/ChessboardCalibration.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/OrbFeatures.h"

namespace arbook {

namespace {

double degrees(double radians) { return radians * 180 / CV_PI; }

// Share of the picture's diagonal the board's corners must move, on average, from every view kept
// for a picture to count as a new view.
constexpr double kNewViewShare = 0.015;
// Views tilted at least this much (degrees) from square to the camera, and how many of them, that a
// calibration needs: views square to the camera leave the focal length and the distance undecided.
constexpr double kTiltedDeg = 10;
constexpr int kTiltedViews = 3;

double meanDistance(const std::vector<cv::Point2f>& a, const std::vector<cv::Point2f>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += cv::norm(a[i] - b[i]);
    return a.empty() ? 0 : sum / static_cast<double>(a.size());
}

// Half the side of the corner refinement window: within a square of the board as it is seen, so that
// the window never reaches the next corner.
int refineHalfWindow(const std::vector<cv::Point2f>& corners, cv::Size inner) {
    double nearest = 1e9;
    for (int r = 0; r < inner.height; ++r) {
        for (int c = 0; c + 1 < inner.width; ++c) {
            const auto i = static_cast<std::size_t>(r * inner.width + c);
            nearest = std::min(nearest, cv::norm(corners[i] - corners[i + 1]));
        }
    }
    return std::clamp(static_cast<int>(nearest * 0.4), 2, 11);
}

}  // namespace

double CameraCalibration::horizontalFov() const {
    return degrees(2 * std::atan(imageSize.width / (2 * intrinsics.fx)));
}

double CameraCalibration::verticalFov() const {
    return degrees(2 * std::atan(imageSize.height / (2 * intrinsics.fy)));
}

std::optional<CameraIntrinsics> CameraCalibration::intrinsicsFor(cv::Size frame) const {
    if (imageSize.width <= 0 || imageSize.height <= 0 || frame.width <= 0 || frame.height <= 0) return std::nullopt;
    const double sx = double(frame.width) / imageSize.width, sy = double(frame.height) / imageSize.height;
    // Another aspect is another crop of the sensor: the principal point and field of view are unknown.
    if (std::abs(sx / sy - 1) > 0.01) return std::nullopt;
    CameraIntrinsics k = intrinsics;
    k.fx *= sx;
    k.cx *= sx;
    k.fy *= sy;
    k.cy *= sy;
    return k;
}

ChessboardCollector::ChessboardCollector(ChessboardOptions options) : options_(options) {}

bool ChessboardCollector::add(const cv::Mat& picture) {
    if (picture.empty()) return false;
    ++pictures_;
    const cv::Mat gray = toGray(picture);
    // Views of one calibration come from one camera mode.
    if (size_.area() == 0) size_ = gray.size();
    if (gray.size() != size_) return false;
    std::vector<cv::Point2f> corners;
    const int flags = cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE | cv::CALIB_CB_FAST_CHECK;
    if (!cv::findChessboardCorners(gray, options_.innerCorners, corners, flags)) return false;
    ++found_;
    const int half = refineHalfWindow(corners, options_.innerCorners);
    cv::cornerSubPix(gray, corners, cv::Size(half, half), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::EPS | cv::TermCriteria::COUNT, 40, 0.01));
    const double diagonal = std::hypot(size_.width, size_.height);
    for (const auto& kept : views_) {
        if (meanDistance(kept, corners) < kNewViewShare * diagonal) return false;
    }
    views_.push_back(std::move(corners));
    return true;
}

std::optional<CameraCalibration> calibrateFromViews(const ChessboardCollector& collector, std::string& error) {
    const ChessboardOptions& o = collector.options();
    const std::string board = std::to_string(o.innerCorners.width) + "x" + std::to_string(o.innerCorners.height);
    if (collector.boardsFound() == 0) {
        error = "no chessboard of " + board + " inner corners was found in " + std::to_string(collector.picturesSeen()) +
                " picture(s) (is --board the number of inner corners of the printed board?)";
        return std::nullopt;
    }
    if (collector.viewsKept() < kMinCalibrationViews) {
        error = "too few views of the chessboard: " + std::to_string(collector.viewsKept()) + " different view(s) in " +
                std::to_string(collector.picturesSeen()) + " picture(s), at least " + std::to_string(kMinCalibrationViews) +
                " are needed (move and tilt the board between views)";
        return std::nullopt;
    }
    // The board's corners on its plane, in millimetres.
    std::vector<cv::Point3f> board3d;
    for (int r = 0; r < o.innerCorners.height; ++r) {
        for (int c = 0; c < o.innerCorners.width; ++c) {
            board3d.emplace_back(static_cast<float>(c * o.squareMm), static_cast<float>(r * o.squareMm), 0.f);
        }
    }
    const std::vector<std::vector<cv::Point3f>> objects(collector.views().size(), board3d);
    cv::Mat k, distortion, deviations, extrinsicDeviations, perView;
    std::vector<cv::Mat> rotations, translations;
    // The third radial term is left out: a handful of views of a webcam cannot fix it, and fitting it
    // lets the other terms wander.
    const double rms = cv::calibrateCamera(objects, collector.views(), collector.imageSize(), k, distortion, rotations,
                                           translations, deviations, extrinsicDeviations, perView, cv::CALIB_FIX_K3);
    CameraCalibration out;
    out.imageSize = collector.imageSize();
    out.intrinsics = {k.at<double>(0, 0), k.at<double>(1, 1), k.at<double>(0, 2), k.at<double>(1, 2)};
    for (int i = 0; i < distortion.cols * distortion.rows; ++i) out.distortion.push_back(distortion.at<double>(i));
    out.rmsPx = rms;
    out.views = collector.viewsKept();
    if (!out.intrinsics.valid() || !std::isfinite(rms)) {
        error = "the calibration failed: no usable focal length came out of " + std::to_string(out.views) + " views";
        return std::nullopt;
    }
    if (rms > kMaxCalibrationRmsPx) {
        char text[160];
        std::snprintf(text, sizeof text, "the fit is poor: RMS reprojection error %.2f px (at most %.1f accepted)", rms,
                      kMaxCalibrationRmsPx);
        error = std::string(text) + "; is the board flat, and --board and the printed board the same?";
        return std::nullopt;
    }
    int tilted = 0;
    for (const cv::Mat& rvec : rotations) {
        cv::Matx33d r;
        cv::Rodrigues(rvec, r);
        tilted += std::acos(std::min(1.0, std::abs(r(2, 2)))) * 180 / CV_PI >= kTiltedDeg ? 1 : 0;
    }
    if (tilted < kTiltedViews) {
        error = "the board was seen square to the camera in " + std::to_string(out.views - tilted) + " of " + std::to_string(out.views) +
                " views, which leaves the focal length undecided: tilt it by 20 to 45 degrees in at least " + std::to_string(kTiltedViews) +
                " views";
        return std::nullopt;
    }
    const double fxDeviation = deviations.empty() ? 0 : deviations.at<double>(0) / out.intrinsics.fx;
    if (!(fxDeviation <= kMaxFocalUncertainty)) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the views do not fix the focal length (uncertain by %.0f%%, at most %.0f%% accepted): tilt the board "
                      "more between views",
                      100 * fxDeviation, 100 * kMaxFocalUncertainty);
        error = text;
        return std::nullopt;
    }
    return out;
}

}  // namespace arbook
