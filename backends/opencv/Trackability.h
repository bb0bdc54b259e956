#pragma once
// How well a page can be recognised and tracked, from its features alone.

#include <opencv2/core.hpp>
#include <vector>

namespace arbook {

// The parts of a trackability rating, each 0..1.
struct TrackabilityRating {
    int score = 0;          // 0..100: 40% count, 35% spread, 25% distinctiveness, lowered for repetition
    double count = 0;       // number of features against what a well-textured page gives
    double spread = 0;      // share of the cells of a 6x6 grid over the page holding features
    double distinct = 0;    // share of features whose nearest other feature is far in descriptor space
};

// Features of a page that recognises from afar and close up: a count rates 1 from here.
inline constexpr int kTrackabilityGoodCount = 300;
// A page rates below this and the builder warns its maker.
inline constexpr int kTrackabilityWarning = 40;
// A page fewer of whose features than this share are distinct repeats itself (a checkerboard, a grid,
// a table of like cells): its features match other places of itself, so a view of it is found in the
// wrong place or not at all. The builder warns about it whatever its score.
inline constexpr double kRepetitiveBelow = 0.5;

// Whether `rating` says the page repeats itself.
// (A page with few features at all lacks texture rather than repeating it.)
inline bool repetitive(const TrackabilityRating& rating) { return rating.count >= 0.25 && rating.distinct < kRepetitiveBelow; }

// Rates a page of size `imageSize` from its `keypoints` and their `descriptors` (CV_8U rows).
TrackabilityRating rateTrackability(cv::Size imageSize, const std::vector<cv::KeyPoint>& keypoints, const cv::Mat& descriptors);

}  // namespace arbook
