#include "backends/opencv/OrbFeatures.h"

#include <algorithm>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace arbook {

cv::Mat toGray(const cv::Mat& image) {
    cv::Mat gray;
    if (image.channels() == 1) {
        gray = image;
    } else {
        cv::cvtColor(image, gray, image.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    }
    if (gray.depth() != CV_8U) gray.convertTo(gray, CV_8U);
    return gray;
}

Features extractFeatures(const cv::Mat& gray, int maxFeatures, const FeatureOptions& options) {
    Features f;
    if (gray.empty() || maxFeatures <= 0) return f;
    // Over-detect, then keep the strongest few in each cell of a grid: ORB alone piles its features
    // onto the most contrasted region, which makes recognition fragile when that region is hidden.
    auto orb = cv::ORB::create(maxFeatures * std::max(1, options.overDetect), 1.2f, std::max(1, options.levels), 19, 0, 2,
                               cv::ORB::HARRIS_SCORE, 31, 12);
    std::vector<cv::KeyPoint> all;
    if (options.mask) {
        orb->detect(gray, all, *options.mask);
    } else {
        orb->detect(gray, all);
    }
    constexpr int kGrid = 8;
    const int perCell = std::max(1, maxFeatures / (kGrid * kGrid) * 2);
    std::vector<std::vector<cv::KeyPoint>> cells(kGrid * kGrid);
    for (const auto& k : all) {
        const int cx = std::clamp(static_cast<int>(k.pt.x * kGrid / gray.cols), 0, kGrid - 1);
        const int cy = std::clamp(static_cast<int>(k.pt.y * kGrid / gray.rows), 0, kGrid - 1);
        cells[static_cast<std::size_t>(cy * kGrid + cx)].push_back(k);
    }
    std::vector<cv::KeyPoint> kept;
    for (auto& cell : cells) {
        std::sort(cell.begin(), cell.end(), [](const cv::KeyPoint& a, const cv::KeyPoint& b) { return a.response > b.response; });
        if (cell.size() > static_cast<std::size_t>(perCell)) cell.resize(static_cast<std::size_t>(perCell));
        kept.insert(kept.end(), cell.begin(), cell.end());
    }
    std::sort(kept.begin(), kept.end(), [](const cv::KeyPoint& a, const cv::KeyPoint& b) { return a.response > b.response; });
    if (kept.size() > static_cast<std::size_t>(maxFeatures)) kept.resize(static_cast<std::size_t>(maxFeatures));
    orb->compute(gray, kept, f.descriptors);
    f.keypoints = std::move(kept);
    if (f.descriptors.empty()) f.keypoints.clear();
    return f;
}

}  // namespace arbook
