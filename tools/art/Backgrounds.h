#pragma once
// Screen backgrounds for the demo book: a vertical gradient between two colours with large soft
// circles and a light pattern (dots, a grid or rings) over it, drawn so that any centred crop of the
// square picture (a portrait or a landscape screen) looks complete. Deterministic: a theme always
// draws the same pixels (its own fixed seed, integer random numbers, no platform distributions).

#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace arbook {

enum class BackgroundPattern { Dots, Grid, Rings, Stars };

struct BackgroundTheme {
    std::string name;            // file name without ".png"
    cv::Scalar top, bottom;      // gradient ends, BGR
    cv::Scalar shape;            // colour of the soft circles, BGR
    double shapeAlpha = 0.18;    // how strongly the circles show
    BackgroundPattern pattern = BackgroundPattern::Dots;
    cv::Scalar patternColor;     // BGR
    double patternAlpha = 0.10;
    unsigned seed = 1;
};

// The book's themes: shell (light sky), math (warm paper), science (mint), splash (deep blue).
std::vector<BackgroundTheme> demoThemes();

// The theme drawn as a `side` x `side` BGR picture. Throws std::invalid_argument below 64 pixels.
cv::Mat drawBackground(const BackgroundTheme& theme, int side);

}  // namespace arbook
