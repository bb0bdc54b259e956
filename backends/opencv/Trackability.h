#pragma once
// How well a page can be recognised and tracked, from its features alone.

#include <opencv2/core.hpp>
#include <vector>

namespace arbook {

// The parts of a trackability rating, each 0..1.
struct TrackabilityRating {
    int score = 0;          // 0..100: 40% seen again, 25% count, 20% spread, 15% distinctiveness, lowered for repetition
    double count = 0;       // number of features against what a well-textured page gives
    double spread = 0;      // share of the cells of a 6x6 grid over the page holding features
    double distinct = 0;    // share of features whose nearest other feature is far in descriptor space
    double seen = 0;        // how well the page's features are found again in views of it as a camera sees them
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

// Features found again, in the right place, in a camera's view of a page that make that view count
// as well recognised (see seenAgain()).
inline constexpr int kTrackabilitySeenCount = 40;

// Rates a page of size `imageSize` from its `keypoints` and their `descriptors` (CV_8U rows) and
// `seen`, the share (0..1) that seenAgain() gives for it.
TrackabilityRating rateTrackability(cv::Size imageSize, const std::vector<cv::KeyPoint>& keypoints, const cv::Mat& descriptors,
                                    double seen);

// How well the page `gray` is recognised from its `keypoints` and `descriptors` in views a camera
// gives of it: small and tilted, turned and smeared by motion, large and dim. Per view, the features
// of the view matched to the page's (nearest against runner-up) that land within a few pixels of
// where the view really puts them, against kTrackabilitySeenCount; the mean over the views, 0..1.
// Deterministic.
double seenAgain(const cv::Mat& gray, const std::vector<cv::KeyPoint>& keypoints, const cv::Mat& descriptors);

}  // namespace arbook
