#pragma once
// Camera calibration from views of a printed chessboard (OpenCV's findChessboardCorners, cornerSubPix
// and calibrateCamera): the focal lengths, principal point and lens distortion of a camera, and how
// well they explain the views.

#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backends/opencv/CameraIntrinsics.h"

namespace arbook {

struct ChessboardOptions {
    cv::Size innerCorners{9, 6};  // corners where four squares meet, per row and per column
    double squareMm = 25;         // printed side of one square
    int views = 15;               // views of the board to collect before calibrating
};

// What a calibration found, in pixels of pictures of `imageSize`.
struct CameraCalibration {
    std::string camera;        // the camera's identity (cameraIdentity)
    cv::Size imageSize;        // of the pictures calibrated on
    CameraIntrinsics intrinsics;
    std::vector<double> distortion;  // k1 k2 p1 p2 k3
    double rmsPx = 0;          // RMS reprojection error over every corner of every view
    int views = 0;

    // Horizontal and vertical field of view, degrees.
    double horizontalFov() const;
    double verticalFov() const;
    // The intrinsics for pictures of `frame` size: these scaled when the picture has the calibrated
    // aspect (a camera sending a smaller mode of the same sensor), else none.
    std::optional<CameraIntrinsics> intrinsicsFor(cv::Size frame) const;
};

// Collects views of the board from a stream of pictures. A view is kept when the whole board is found
// and it differs from every view kept before (the board moved or turned by a few percent of the
// picture): consecutive frames of a video add little but time.
class ChessboardCollector {
public:
    explicit ChessboardCollector(ChessboardOptions options);

    // Looks for the board in `picture` (grey or BGR); true when the picture gave a new view.
    bool add(const cv::Mat& picture);
    int viewsKept() const { return static_cast<int>(views_.size()); }
    int picturesSeen() const { return pictures_; }
    int boardsFound() const { return found_; }
    bool enough() const { return viewsKept() >= options_.views; }
    cv::Size imageSize() const { return size_; }
    const std::vector<std::vector<cv::Point2f>>& views() const { return views_; }
    const ChessboardOptions& options() const { return options_; }

private:
    ChessboardOptions options_;
    cv::Size size_;
    int pictures_ = 0, found_ = 0;
    std::vector<std::vector<cv::Point2f>> views_;
};

// The fewest views a calibration is made from, and the worst fit it accepts.
constexpr int kMinCalibrationViews = 5;
constexpr double kMaxCalibrationRmsPx = 1.0;
// The largest uncertainty (one standard deviation, share of the focal length) of a focal length accepted.
constexpr double kMaxFocalUncertainty = 0.03;

// Calibrates from the collector's views. Nullopt with `error` saying what was wrong (too few views,
// a poor fit, views that do not fix the focal length) when the result should not be used.
std::optional<CameraCalibration> calibrateFromViews(const ChessboardCollector& views, std::string& error);

}  // namespace arbook
