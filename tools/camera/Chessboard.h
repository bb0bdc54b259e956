#pragma once
// The calibration chessboard: the picture to print, and views of it through a pinhole camera (for
// videos whose true intrinsics are known).

#include <opencv2/core.hpp>
#include <string>

namespace arbook::tools {

// A board of (inner.width + 1) x (inner.height + 1) squares of `squarePx` pixels, black at its
// top-left, centred on a white picture of `picture` size (at least the board and half a square all
// round), with a line under it naming the board.
cv::Mat drawChessboard(cv::Size inner, int squarePx, cv::Size picture, const std::string& caption);

// The board with `inner` inner corners and squares of `squareMm`, its first inner corner at the
// origin of its plane (x along the rows, y down the columns, millimetres), seen through the camera
// `k` at the pose (`rvec`, `tvec`: board to camera, OpenCV axes) in a grey room: BGR of `frame` size,
// anti-aliased.
cv::Mat viewOfChessboard(cv::Size inner, double squareMm, const cv::Matx33d& k, const cv::Vec3d& rvec, const cv::Vec3d& tvec,
                         cv::Size frame);

}  // namespace arbook::tools
