#pragma once
// Finds dataset pages in a camera frame: frame features matched through the dataset's index, a vote
// that keeps the few pages with most matches, then a RANSAC homography per candidate page that must
// keep enough inliers and give a plausible view.

#include <array>
#include <opencv2/core.hpp>
#include <vector>

#include "backends/opencv/TargetDataset.h"

namespace arbook {

// A page found in a frame.
struct PageDetection {
    int target = 0;
    cv::Matx33d homography;                // page pixels to frame pixels
    std::vector<cv::Point2f> pagePoints;   // the inlier matches, in page pixels ...
    std::vector<cv::Point2f> framePoints;  // ... and in frame pixels
};

// Where to look: a part of the detection image, optionally masked, and how many features to take there.
struct SearchArea {
    cv::Rect region;                // in detection image pixels; empty: the whole image
    const cv::Mat* mask = nullptr;  // 8-bit, the region's size: features only where non-zero
    int features = 0;               // 0: PageDetector::featuresFor(the region's size)
    int levels = 0;                 // ORB pyramid levels; 0: those of a whole frame
    cv::Rect source;                // the part of the frame the detection image shows, scaled; empty: all of it
    int cellShare = 0;              // see FeatureOptions::cellShare; 0: its default
    bool everyLevel = false;        // see FeatureOptions::everyLevel
};

// Whether more than half of `points` lie inside the quadrilateral `corners` (a page's outline).
bool mostlyInside(const std::vector<cv::Point2f>& points, const std::array<cv::Point2d, 4>& corners);

class PageDetector {
public:
    // Fewest RANSAC inliers that make a recognition.
    static constexpr int kMinInliers = 15;
    // Features taken from a 640x480 detection image; other sizes get a share by area.
    static constexpr int kFrameFeatures = 600;
    // Pages with most matches that are verified geometrically; the others are not candidates.
    static constexpr int kCandidates = 6;
    // How many times its even share of a frame's features a cell of the feature grid may keep when a
    // whole frame or a window of it is searched (see FeatureOptions::cellShare). A page a sixth of the
    // frame high covers a few cells; with twice the even share it kept too few features to be
    // recognised. (A search around a followed page keeps the even spread: the page fills its region.)
    static constexpr int kCellShare = 12;
    // Longer side of the detection image: larger frames are scaled down to it. (Lower costs corner
    // precision: the matched keypoints are only as precise as the image they come from.)
    static constexpr int kDetectionSide = 1280;

    // A detector for the pages of `dataset`, which must outlive it.
    explicit PageDetector(const TargetDataset& dataset) : dataset_(dataset) {}

    // The pages `wanted[target]` found in the grey frame `gray`, best first (most inliers).
    std::vector<PageDetection> detect(const cv::Mat& gray, const std::vector<bool>& wanted) const;
    // The same in `area` of `small`, the detection image of `gray` (see detectionImage()) or of the
    // part `area.source` of it; homographies and points are in `gray`'s pixels.
    std::vector<PageDetection> detect(const cv::Mat& gray, const cv::Mat& small, const SearchArea& area,
                                      const std::vector<bool>& wanted) const;

    // A search of a whole detection image, as a fresh detection makes it: kCellShare, and the features
    // shared out over the pyramid levels (taken by strength alone, most came from the finest level,
    // and a page filling the frame, which is matched on the coarse ones, kept too few).
    static SearchArea wholeFrame();
    // `gray` scaled down so that its longer side is at most kDetectionSide (`gray` itself when it is).
    static cv::Mat detectionImage(const cv::Mat& gray);
    // Features taken from a detection image region of `size`.
    static int featuresFor(cv::Size size);

private:
    const TargetDataset& dataset_;
};

}  // namespace arbook
