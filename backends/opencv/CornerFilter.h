#pragma once
// Steadies the corners of a followed page against frame-to-frame jitter without making them lag when
// the page moves: a One Euro filter per coordinate (its cutoff rises with the speed), and a corner
// that jumps further than noise could take it is passed on at once.

#include <array>
#include <opencv2/core.hpp>

namespace arbook {

class CornerFilter {
public:
    // Smoothing cutoff at rest (Hz), its rise per pixel per second of speed, and the cutoff of the
    // speed estimate itself.
    static constexpr double kMinCutoff = 1.0;
    static constexpr double kBeta = 0.3;
    static constexpr double kSpeedCutoff = 1.0;
    // A corner further than this (pixels) from its smoothed place has moved, not jittered.
    static constexpr double kSnapPixels = 2.0;

    // The smoothed corners for `raw`, `dt` seconds after the previous call; the first call after
    // construction or reset() returns `raw`.
    std::array<cv::Point2d, 4> filter(const std::array<cv::Point2d, 4>& raw, double dt);
    // Forgets the past: the next corners are taken as they are.
    void reset() { primed_ = false; }

private:
    struct Axis {
        double value = 0, speed = 0;
    };
    bool primed_ = false;
    std::array<Axis, 8> axes_{};
};

}  // namespace arbook
