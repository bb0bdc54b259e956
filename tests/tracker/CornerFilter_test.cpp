/*
 * Feeds a CornerFilter page corners frame by frame, with the time step between them, and compares
 * its output with the input. It must calm small jitter, pass larger moves on without lag, and
 * forget its history on reset.
 */
#include "backends/opencv/CornerFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace arbook {
namespace {

using Corners = std::array<cv::Point2d, 4>;

// A 200x300 rectangle, clockwise from the top left. The order matters because corners are compared
// index by index.
Corners square(cv::Point2d offset) { return {offset + cv::Point2d(100, 100), offset + cv::Point2d(300, 100), offset + cv::Point2d(300, 400), offset + cv::Point2d(100, 400)}; }

double worst(const Corners& a, const Corners& b) {
    double w = 0;
    for (std::size_t i = 0; i < 4; ++i) w = std::max(w, cv::norm(a[i] - b[i]));
    return w;
}

TEST(CornerFilterTest, SteadiesCornersThatOnlyJitter) {
    CornerFilter f;
    cv::RNG rng(3);
    double rawSum = 0, outSum = 0;
    int n = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Corners raw = square({0, 0});
        for (auto& c : raw) c += cv::Point2d(rng.gaussian(0.4), rng.gaussian(0.4));
        const Corners out = f.filter(raw, 1.0 / 30);
        if (frame < 30) continue;  // settled
        for (std::size_t i = 0; i < 4; ++i) {
            rawSum += std::pow(cv::norm(raw[i] - square({0, 0})[i]), 2);
            outSum += std::pow(cv::norm(out[i] - square({0, 0})[i]), 2);
            ++n;
        }
    }
    const double rawRms = std::sqrt(rawSum / n), outRms = std::sqrt(outSum / n);
    // Noise of 0.4 pixels on each axis gives about 0.4 * sqrt(2) = 0.57 RMS, so this confirms that
    // there was jitter to remove. The fixed seed keeps the run repeatable.
    EXPECT_GT(rawRms, 0.45);
    EXPECT_LT(outRms, rawRms / 2) << "raw " << rawRms;
}

TEST(CornerFilterTest, FollowsAMoveWithoutLag) {
    struct Case {
        double stepPixels;  // per frame
        double bound;       // corner lag allowed on every moved frame
    };
    // A jump is passed on at once; a steady glide lags by well under a pixel or two.
    const Case cases[] = {{15, 1e-9}, {40, 1e-9}, {1.5, 1.5}, {6, 1e-9}};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.stepPixels));
        CornerFilter f;
        // Twenty frames at rest give the filter a settled history that could hold the corners back
        // once they move.
        for (int frame = 0; frame < 20; ++frame) f.filter(square({0, 0}), 1.0 / 30);
        for (int frame = 1; frame <= 15; ++frame) {
            const Corners raw = square({c.stepPixels * frame, 0});
            EXPECT_LE(worst(f.filter(raw, 1.0 / 30), raw), c.bound) << "frame " << frame;
        }
    }
}

TEST(CornerFilterTest, ResetTakesTheNextCornersAsTheyAre) {
    CornerFilter f;
    f.filter(square({0, 0}), 1.0 / 30);
    f.reset();
    // This offset is about 1.4 pixels, less than the 1.5 pixel step that may lag above, so exact
    // equality shows that no history was left.
    const Corners moved = square({1, 1});
    EXPECT_EQ(f.filter(moved, 1.0 / 30), moved);
}

}  // namespace
}  // namespace arbook
