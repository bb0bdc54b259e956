#pragma once
// Renders the camera frames of a benchmark sequence: a page image seen through a pinhole camera
// moving as its condition says, over a cluttered desk, with the condition's disturbances, and the
// ground truth of each frame (where the page's corners are).

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>

#include "bench/tracker/SequenceCondition.h"

namespace arbook {

// One rendered frame and its ground truth.
struct SequenceFrame {
    cv::Mat image;                       // BGR, the frame size
    cv::Matx33d homography;              // page pixels (corners at 0 and the page size) to frame pixels
    std::array<cv::Point2d, 4> corners;  // the page's corners in the frame: TL, TR, BR, BL
    double visibleShare = 0;             // share of the page's area inside the frame
    bool still = false;                  // part of the still opening (or of a still-only sequence)
};

class SequenceRenderer {
public:
    // Horizontal field of view of the simulated camera, degrees.
    static constexpr double kFieldOfView = 60;
    // Frames over which a condition's motion and disturbances run their course. Shorter sequences
    // show its beginning at the same speed; longer ones repeat it.
    static constexpr int kCourseFrames = 40;

    // A renderer of `frames` frames of `frameSize` showing `page` (BGR) under `condition`; `seed` sets
    // the desk, the noise and the disturbances.
    SequenceRenderer(const cv::Mat& page, SequenceCondition condition, cv::Size frameSize, int frames, std::uint64_t seed);

    // Frame `index` (0-based) of the sequence. Deterministic for the same index.
    SequenceFrame render(int index) const;
    // Where the page is in frame `index`: page pixels to frame pixels, without rendering.
    cv::Matx33d homographyAt(int index) const;
    int frames() const { return frames_; }
    int stillFrames() const;
    // How far frame `index` is through the condition's course: 0 while still, 1 at its end.
    double courseAt(int index) const;

private:
    cv::Mat page_;
    SequenceCondition condition_;
    cv::Size frameSize_;
    int frames_;
    std::uint64_t seed_;
    cv::Mat background_;
};

// The corners of a page of `pageSize` through `homography`: TL, TR, BR, BL.
std::array<cv::Point2d, 4> pageCorners(const cv::Matx33d& homography, cv::Size pageSize);

// Share of the area of the convex quad `corners` inside a frame of `frameSize`.
double visibleShare(const std::array<cv::Point2d, 4>& corners, cv::Size frameSize);

// The homography from a page picture of `pageSize` pixels, printed `printedWidth` x `printedHeight`
// and centred at `t` with rotation `r` in the camera, into a W x H frame of focal length `focal`
// (principal point at the centre), normalised so that its (2, 2) is 1.
cv::Matx33d pageHomography(const cv::Matx33d& r, const cv::Vec3d& t, double focal, double W, double H,
                           double printedWidth, double printedHeight, cv::Size pageSize);

// Renders `page` into `frame` through `homography` (page corners at 0 and the page size), shrinking
// the page first where the view minifies it so that it does not alias.
void warpPage(const cv::Mat& page, const cv::Matx33d& homography, cv::Mat& frame);

}  // namespace arbook
