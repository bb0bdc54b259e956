#include "tools/camera/Chessboard.h"

#include <algorithm>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

namespace arbook::tools {

namespace {

// The board's squares and a white margin of one square, `px` pixels a square.
cv::Mat boardPicture(cv::Size inner, int px) {
    const int columns = inner.width + 1, rows = inner.height + 1;
    cv::Mat board(px * (rows + 2), px * (columns + 2), CV_8UC3, cv::Scalar(255, 255, 255));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if ((r + c) % 2 == 0) cv::rectangle(board, cv::Rect(px * (c + 1), px * (r + 1), px, px), cv::Scalar(0, 0, 0), cv::FILLED);
        }
    }
    return board;
}

}  // namespace

cv::Mat drawChessboard(cv::Size inner, int squarePx, cv::Size picture, const std::string& caption) {
    const int columns = inner.width + 1, rows = inner.height + 1;
    const cv::Size board(columns * squarePx, rows * squarePx);
    picture.width = std::max(picture.width, board.width + squarePx);
    picture.height = std::max(picture.height, board.height + squarePx);
    cv::Mat out(picture, CV_8UC3, cv::Scalar(255, 255, 255));
    const cv::Point origin((picture.width - board.width) / 2, (picture.height - board.height) / 2);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if ((r + c) % 2 == 0) {
                cv::rectangle(out, cv::Rect(origin.x + squarePx * c, origin.y + squarePx * r, squarePx, squarePx), cv::Scalar(0, 0, 0),
                              cv::FILLED);
            }
        }
    }
    const double scale = squarePx / 160.0;
    const int thickness = std::max(1, squarePx / 60);
    int baseline = 0;
    const cv::Size text = cv::getTextSize(caption, cv::FONT_HERSHEY_SIMPLEX, scale, thickness, &baseline);
    const int below = origin.y + board.height;
    cv::putText(out, caption, cv::Point((picture.width - text.width) / 2, below + (picture.height - below + text.height) / 2),
                cv::FONT_HERSHEY_SIMPLEX, scale, cv::Scalar(96, 96, 96), thickness, cv::LINE_AA);
    return out;
}

cv::Mat viewOfChessboard(cv::Size inner, double squareMm, const cv::Matx33d& k, const cv::Vec3d& rvec, const cv::Vec3d& tvec,
                         cv::Size frame) {
    constexpr int kPx = 48;  // board picture pixels per square
    const cv::Mat board = boardPicture(inner, kPx);
    // Board picture pixel (u, v), centres at integers, to board millimetres: the first inner corner
    // lies two squares in from the picture's corner (the margin and the first square).
    const double mm = squareMm / kPx;
    const cv::Matx33d toMm(mm, 0, (0.5 - 2 * kPx) * mm, 0, mm, (0.5 - 2 * kPx) * mm, 0, 0, 1);
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    const cv::Matx33d plane(r(0, 0), r(0, 1), tvec[0], r(1, 0), r(1, 1), tvec[1], r(2, 0), r(2, 1), tvec[2]);
    // Drawn at twice the size and then averaged down: the squares' edges come out anti-aliased, as a
    // camera sees them. Pixel centres: x2 = 2 x + 0.5.
    const cv::Matx33d twice(2, 0, 0.5, 0, 2, 0.5, 0, 0, 1);
    cv::Mat large;
    cv::warpPerspective(board, large, twice * k * plane * toMm, frame * 2, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(110, 120, 130));
    cv::Mat out;
    cv::resize(large, out, frame, 0, 0, cv::INTER_AREA);
    return out;
}

}  // namespace arbook::tools
