#include "backends/opencv/CornerFilter.h"

#include <cmath>

namespace arbook {

namespace {
// Weight of the new sample of a first-order low-pass filter of `cutoff` Hz sampled every `dt` s.
double alpha(double cutoff, double dt) {
    const double tau = 1.0 / (2 * CV_PI * cutoff);
    return 1.0 / (1.0 + tau / dt);
}
}  // namespace

std::array<cv::Point2d, 4> CornerFilter::filter(const std::array<cv::Point2d, 4>& raw, double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) dt = 1.0 / 30;
    bool moved = !primed_;
    for (std::size_t c = 0; c < 4 && !moved; ++c) {
        moved = cv::norm(raw[c] - cv::Point2d(axes_[2 * c].value, axes_[2 * c + 1].value)) > kSnapPixels;
    }
    std::array<cv::Point2d, 4> out;
    for (std::size_t c = 0; c < 4; ++c) {
        const double in[2] = {raw[c].x, raw[c].y};
        for (std::size_t k = 0; k < 2; ++k) {
            Axis& a = axes_[2 * c + k];
            if (moved) {
                // The page moved: all four corners follow at once (moving some would warp the page),
                // and the speed estimate starts from this move.
                a.speed = primed_ ? (in[k] - a.value) / dt : 0;
                a.value = in[k];
                continue;
            }
            const double speed = (in[k] - a.value) / dt;
            a.speed += alpha(kSpeedCutoff, dt) * (speed - a.speed);
            const double cutoff = kMinCutoff + kBeta * std::abs(a.speed);
            a.value += alpha(cutoff, dt) * (in[k] - a.value);
        }
        out[c] = {axes_[2 * c].value, axes_[2 * c + 1].value};
    }
    primed_ = true;
    return out;
}

}  // namespace arbook
