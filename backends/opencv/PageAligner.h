#pragma once
// Aligns a page's picture with a camera frame: given a homography that puts the page roughly where it
// is (a detection, or the flow of the followed points), it finds the one under which the frame's
// pixels best match the page's own, to a fraction of a pixel, and says how well they match.
//
// Features fix a page only as precisely as their keypoints, and a homography fitted to a patch of
// them extrapolates the rest of the page; the page's pixels fix every part of it. The alignment is
// inverse compositional (the page's gradients and Hessian terms computed once) on a few thousand of
// the page's strongest-gradient pixels, coarse to fine over a pyramid of the picture, with a gain and
// an offset for the lighting and robust weights for what covers the page (a hand, a highlight).

#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace arbook {

struct FlowPyramid;

// What an alignment found.
struct PageAlignment {
    cv::Matx33d homography;   // page image pixels to frame pixels
    double correlation = 0;   // normalised cross-correlation of page and frame pixels under it, -1..1
    double agreeing = 0;      // share of the sampled page pixels that match (not covered or glared)
    double gain = 1, offset = 0;  // frame grey = gain * page grey + offset
    bool settled = false;         // a level has been aligned
};

class PageAligner {
public:
    // Longer side of the page picture a dataset keeps for alignment.
    static constexpr int kPictureSide = 256;

    // An aligner of the page `picture` (grey) whose features are in pixels of a page of `pageSize`.
    PageAligner(const cv::Mat& picture, cv::Size pageSize);

    // The homography near `guess` (page pixels to frame pixels) that matches the page to the frame of
    // `pyramid`; nullopt when the alignment does not settle (the page is not there, too little of it
    // is in the frame, or its contrast is gone). A `near` guess (a pixel or two off, as the flow of
    // followed points gives) is aligned on the finest level alone, on a sample of its pixels.
    std::optional<PageAlignment> align(const FlowPyramid& pyramid, const cv::Matx33d& guess, bool near = false) const;

private:
    // One level of the picture's pyramid: the sampled pixels, in coordinates normalised to about
    // -1..1, their grey values and steepest-descent rows (gradient times the warp's Jacobian).
    struct Level {
        cv::Point2d scale{1, 1};  // page pixels per level pixel
        cv::Size size;
        cv::Point2d centre;
        double half = 1;  // level pixels per normalised unit
        std::vector<cv::Point2f> points;
        std::vector<float> values;
        std::vector<cv::Vec<float, 8>> steepest;
        // Normalised coordinates to page pixels.
        cv::Matx33d fromUnit() const;
    };
    // Frame pixels a level pixel covers under `pageToFrame`, on average.
    static double framePixelsPerLevelPixel(const Level& level, const cv::Matx33d& pageToFrame);
    // One coarse-to-fine step: refines `pageToFrame` on `level`; false when it does not settle.
    // (`iterations` at most, on every `stride`-th sampled pixel.)
    static bool alignLevel(const Level& level, const FlowPyramid& pyramid, cv::Matx33d& pageToFrame, PageAlignment& result, int iterations,
                           std::size_t stride);

    std::vector<Level> levels_;  // coarsest first
};

}  // namespace arbook
