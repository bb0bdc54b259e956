/*
 * Relates a picture of the tracker's camera to the screen that shows it. coverCrop compares the
 * two aspect ratios to find the centred part left visible, and shownFieldOfView turns the height
 * of that part into a camera angle.
 */
#include "platform/tracker/TargetPose.h"

#include <cmath>

namespace arbook {

Quat squareToCamera() { return angleAxis(-90, Vec3(1, 0, 0)); }

Vec4 coverCrop(int imageWidth, int imageHeight, int screenWidth, int screenHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return {0, 0, 1, 1};
    const float image = static_cast<float>(imageWidth) / static_cast<float>(imageHeight);
    const float screen = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // A wider picture loses its sides: 200x100 on a 100x100 screen keeps 1 / 2 = 0.5 of the width,
    // so u runs from 0.25 to 0.75.
    if (image > screen) {
        const float keep = screen / image;  // share of the picture's width that is shown
        return {0.5f - keep * 0.5f, 0, 0.5f + keep * 0.5f, 1};
    }
    const float keep = image / screen;  // share of its height
    return {0, 0.5f - keep * 0.5f, 1, 0.5f + keep * 0.5f};
}

std::optional<float> shownFieldOfView(const CameraLens& lens, int screenWidth, int screenHeight) {
    if (lens.width <= 0 || lens.height <= 0 || !(lens.fy > 0) || !std::isfinite(lens.fy)) return std::nullopt;
    const Vec4 crop = coverCrop(lens.width, lens.height, screenWidth, screenHeight);
    // Only the visible rows count: 100 of them with fy 50 give 2 * atan(1), 90 degrees.
    const double shownHeight = lens.height * static_cast<double>(crop.w - crop.y);
    return static_cast<float>(2 * std::atan(shownHeight / (2 * lens.fy)) * 180 / 3.14159265358979323846);
}

}  // namespace arbook
