#include "backends/opencv/Trackability.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>

namespace arbook {

namespace {
constexpr int kGrid = 6;
constexpr double kDistinctBits = 40;  // nearest-neighbour Hamming distance that tells features apart
}  // namespace

TrackabilityRating rateTrackability(cv::Size imageSize, const std::vector<cv::KeyPoint>& keypoints, const cv::Mat& descriptors) {
    TrackabilityRating r;
    if (keypoints.empty() || imageSize.width <= 0 || imageSize.height <= 0) return r;
    r.count = std::min(1.0, static_cast<double>(keypoints.size()) / kTrackabilityGoodCount);
    std::vector<int> cells(kGrid * kGrid, 0);
    for (const auto& k : keypoints) {
        const int cx = std::clamp(static_cast<int>(k.pt.x * kGrid / static_cast<float>(imageSize.width)), 0, kGrid - 1);
        const int cy = std::clamp(static_cast<int>(k.pt.y * kGrid / static_cast<float>(imageSize.height)), 0, kGrid - 1);
        ++cells[static_cast<std::size_t>(cy * kGrid + cx)];
    }
    // A cell counts when it holds a fair share of features: one stray corner does not make a region trackable.
    const int fair = std::max(1, static_cast<int>(keypoints.size()) / (kGrid * kGrid * 4));
    r.spread = static_cast<double>(std::count_if(cells.begin(), cells.end(), [&](int c) { return c >= fair; })) / (kGrid * kGrid);
    if (descriptors.rows >= 2) {
        int distinct = 0;
        for (int i = 0; i < descriptors.rows; ++i) {
            int nearest = 1 << 30;
            for (int j = 0; j < descriptors.rows; ++j) {
                if (j != i) nearest = std::min(nearest, static_cast<int>(cv::norm(descriptors.row(i), descriptors.row(j), cv::NORM_HAMMING)));
            }
            if (nearest >= kDistinctBits) ++distinct;
        }
        r.distinct = static_cast<double>(distinct) / descriptors.rows;
    }
    // Many features spread evenly say little when they all look alike: repetition scales the whole
    // score down (by up to 60% for a page whose features are all alike), not only its quarter of it.
    const double repetition = std::min(1.0, 0.4 + r.distinct);
    r.score = static_cast<int>(std::lround(100 * (0.40 * r.count + 0.35 * r.spread + 0.25 * r.distinct) * repetition));
    return r;
}

}  // namespace arbook
