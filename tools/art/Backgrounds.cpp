/*
 * Paints a theme in layers: a vertical gradient, then nine blurred circles, then the pattern, the
 * last two drawn opaque on a copy and mixed back at their own alpha. One generator, seeded from
 * the theme, serves the circles first and then the rings or stars. Adding, removing or reordering
 * a pick therefore shifts the ones after it and changes the picture.
 */
#include "tools/art/Backgrounds.h"

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <random>
#include <stdexcept>

namespace arbook {

std::vector<BackgroundTheme> demoThemes() {
    // Colours are BGR. Every theme is light enough behind dark text except the splash, which carries
    // white text only.
    return {
        {"bg-shell", {250, 244, 232}, {240, 218, 187}, {255, 255, 255}, 0.35, BackgroundPattern::Dots,
         {200, 150, 60}, 0.10, 11},
        {"bg-math", {232, 248, 255}, {178, 224, 255}, {255, 255, 255}, 0.40, BackgroundPattern::Grid,
         {60, 130, 230}, 0.10, 23},
        {"bg-science", {241, 248, 232}, {200, 230, 178}, {255, 255, 255}, 0.35, BackgroundPattern::Rings,
         {120, 150, 40}, 0.12, 37},
        {"bg-splash", {161, 71, 13}, {90, 30, 8}, {230, 160, 60}, 0.22, BackgroundPattern::Stars,
         {255, 255, 255}, 0.55, 41},
    };
}

namespace {

// An integer in [lo, hi] from the generator, the same on every standard library.
int pick(std::mt19937& rng, int lo, int hi) {
    // Needs hi >= lo: a range of zero would divide by zero. The standard fixes the output of
    // mt19937 but not that of its distributions, hence the plain remainder.
    return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
}

// Blends `layer` (drawn on a copy) into `into` at `alpha`.
void blend(cv::Mat& into, const cv::Mat& layer, double alpha) {
    // Pixels the layer left untouched equal those in `into`, so the mix changes only where
    // something was drawn.
    cv::addWeighted(layer, alpha, into, 1.0 - alpha, 0.0, into);
}

void gradient(cv::Mat& m, const cv::Scalar& top, const cv::Scalar& bottom) {
    for (int y = 0; y < m.rows; ++y) {
        // Dividing by rows - 1 makes the last row exactly `bottom`; it needs at least two rows.
        const double t = static_cast<double>(y) / (m.rows - 1);
        const cv::Scalar c = top * (1.0 - t) + bottom * t;
        m.row(y).setTo(c);
    }
}

void pattern(cv::Mat& m, const BackgroundTheme& theme, std::mt19937& rng) {
    cv::Mat layer = m.clone();
    const int side = m.cols;
    // A side of 960 gives a step of 40; a side of 64 would give 2 and is raised to 8.
    const int step = std::max(8, side / 24);
    switch (theme.pattern) {
        case BackgroundPattern::Dots:
            // Odd rows shift by half a step: with step 40, row y = 20 starts at x = 20 and row y =
            // 60 at x = 40.
            for (int y = step / 2; y < side; y += step)
                for (int x = (y / step % 2) * step / 2 + step / 2; x < side; x += step)
                    cv::circle(layer, {x, y}, std::max(2, step / 10), theme.patternColor, cv::FILLED, cv::LINE_AA);
            break;
        case BackgroundPattern::Grid:
            for (int p = 0; p < side; p += step) {
                const int w = (p / step) % 4 == 0 ? 2 : 1;
                cv::line(layer, {p, 0}, {p, side - 1}, theme.patternColor, w, cv::LINE_AA);
                cv::line(layer, {0, p}, {side - 1, p}, theme.patternColor, w, cv::LINE_AA);
            }
            break;
        case BackgroundPattern::Rings:
            for (int i = 0; i < 40; ++i) {
                const cv::Point c{pick(rng, 0, side - 1), pick(rng, 0, side - 1)};
                const int r = pick(rng, step / 3, step);
                cv::circle(layer, c, r, theme.patternColor, std::max(2, step / 16), cv::LINE_AA);
            }
            break;
        case BackgroundPattern::Stars:
            for (int i = 0; i < 160; ++i) {
                const cv::Point c{pick(rng, 0, side - 1), pick(rng, 0, side - 1)};
                // The inner maximum keeps the upper bound above 1 when step / 12 is 0.
                const int r = pick(rng, 1, std::max(2, step / 12));
                cv::circle(layer, c, r, theme.patternColor, cv::FILLED, cv::LINE_AA);
            }
            break;
    }
    blend(m, layer, theme.patternAlpha);
}

}  // namespace

cv::Mat drawBackground(const BackgroundTheme& theme, int side) {
    if (side < 64) throw std::invalid_argument("a background needs at least 64 pixels a side");
    cv::Mat m(side, side, CV_8UC3);
    gradient(m, theme.top, theme.bottom);
    std::mt19937 rng(theme.seed);
    // Large soft circles, most of them inside the middle band that every screen shape shows.
    cv::Mat circles = m.clone();
    for (int i = 0; i < 9; ++i) {
        // Braces fix the order of the two picks, x before y. At 960 centres lie in 192..768 and
        // radii in 68..192, so no circle crosses the edge before the blur.
        const cv::Point c{pick(rng, side / 5, side * 4 / 5), pick(rng, side / 5, side * 4 / 5)};
        const int r = pick(rng, side / 14, side / 5);
        cv::circle(circles, c, r, theme.shape, cv::FILLED, cv::LINE_AA);
    }
    // The empty kernel size lets OpenCV derive it from the sigma, which grows with the picture.
    cv::GaussianBlur(circles, circles, {0, 0}, side / 90.0);
    blend(m, circles, theme.shapeAlpha);
    pattern(m, theme, rng);
    return m;
}

}  // namespace arbook
