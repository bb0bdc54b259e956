#pragma once
// How well a page can be recognised and tracked, from its features alone.

#include <opencv2/core.hpp>
#include <vector>

namespace arbook {

// The parts of a trackability rating, each 0..1.
struct TrackabilityRating {
    int score = 0;          // 0..100: 40% count, 35% spread, 25% distinctiveness
    double count = 0;       // number of features against what a well-textured page gives
    double spread = 0;      // share of the cells of a 6x6 grid over the page holding features
    double distinct = 0;    // share of features whose nearest other feature is far in descriptor space
};

// A page rates below this and the builder warns its maker.
inline constexpr int kTrackabilityWarning = 40;

// Rates a page of size `imageSize` from its `keypoints` and their `descriptors` (CV_8U rows).
TrackabilityRating rateTrackability(cv::Size imageSize, const std::vector<cv::KeyPoint>& keypoints, const cv::Mat& descriptors);

}  // namespace arbook
