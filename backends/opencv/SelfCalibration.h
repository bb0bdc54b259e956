#pragma once
// The camera's focal length from the pages it follows. A flat page seen through a homography H =
// K [r1 r2 t] says that K^-1 h1 and K^-1 h2 (its two axes in the camera) are at right angles and of
// the same length. With the principal point at the picture's centre and square pixels, the focal
// length f is the one unknown of K; a view tilted away from the camera gives two equations on it, a
// page seen square to the camera none. Views of different tilts are collected while pages are
// followed, f is the one that fits them all best (a search over f minimising the squared residuals of
// both equations), and the focal length in use moves to it a little each frame, so that the content
// on the page does not jump.

#include <deque>
#include <opencv2/core.hpp>
#include <optional>

#include "backends/opencv/CameraIntrinsics.h"

namespace arbook {

class SelfCalibration {
public:
    // Views tilted less than this from square to the camera are not used: their equations hardly
    // depend on f.
    static constexpr double kMinTiltDeg = 12;
    // A view is collected when its page normal differs by this much from every view kept, or its
    // centre moved by kNewViewShift of the picture's width.
    static constexpr double kNewViewDeg = 3;
    static constexpr double kNewViewShift = 0.08;
    // Views kept (the oldest goes first) and the fewest an estimate is made from.
    static constexpr std::size_t kMaxViews = 40;
    static constexpr std::size_t kMinViews = 6;
    // Widest spread of tilt between the views needed: views all tilted alike fix f less well.
    static constexpr double kMinTiltSpreadDeg = 8;
    // An estimate is used only when the views fit it to within this RMS residual (about a degree of
    // the angle between the page's axes) and fix it to within kMaxUncertainty (one standard
    // deviation, share of f).
    static constexpr double kMaxResidual = 0.02;
    static constexpr double kMaxUncertainty = 0.02;
    // Per frame, the focal length in use moves this share of the way to the estimate, and at most
    // kMaxStep (share of f): from a 50 to a 60 degree view in about a second at 30 frames a second.
    static constexpr double kHandOverShare = 0.15;
    static constexpr double kMaxStep = 0.012;
    // Fields of view searched, horizontal degrees.
    static constexpr double kNarrowestFov = 15, kWidestFov = 130;

    // Starts over for pictures of `frame` size with the focal length `assumed` (pixels).
    void reset(cv::Size frame, double assumedFocal);
    cv::Size frameSize() const { return frame_; }

    // Offers the homography (page pixels, square, to frame pixels) of a page of `pageSize` pixels
    // followed well in this frame. Kept when it is tilted enough and unlike the views kept; the
    // estimate is then made again.
    void observe(const cv::Matx33d& homography, cv::Size pageSize);
    // Moves the focal length in use one frame's step towards the estimate, and returns it.
    double step();
    // The intrinsics of the next frame, of `frame` size, whose assumed intrinsics are `assumed`:
    // those with the focal length in use after one step (all over again, from the assumed focal
    // length, when the frame size changes).
    CameraIntrinsics intrinsicsFor(cv::Size frame, const CameraIntrinsics& assumed);

    // The focal length in use (pixels).
    double focal() const { return focal_; }
    // The estimate from the views, once they fix it.
    std::optional<double> estimate() const { return estimate_; }
    std::size_t views() const { return views_.size(); }

    // The fit's residuals of `homographies` (principal point at the origin) at focal length `f`: the
    // sum of squares of both equations of every view. For tests.
    static double cost(const std::vector<cv::Matx33d>& centred, double f);

private:
    struct View {
        cv::Matx33d centred;  // homography with the principal point moved to the origin
        cv::Vec3d normal;     // page normal in the camera under the focal length of the time
        cv::Point2d centre;   // page centre in the frame
        double tiltDeg = 0;
    };
    void solve();

    cv::Size frame_;
    double focal_ = 0;
    std::optional<double> estimate_;
    std::deque<View> views_;
};

}  // namespace arbook
