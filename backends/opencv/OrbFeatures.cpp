#include "backends/opencv/OrbFeatures.h"

#include <algorithm>
#include <cmath>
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

namespace {

// Strongest first; equal responses (common on printed pages, where one glyph recurs) ordered by place,
// so that which of them are kept does not depend on how the standard library sorts.
bool stronger(const cv::KeyPoint& a, const cv::KeyPoint& b) {
    if (a.response != b.response) return a.response > b.response;
    if (a.pt.y != b.pt.y) return a.pt.y < b.pt.y;
    if (a.pt.x != b.pt.x) return a.pt.x < b.pt.x;
    return a.octave < b.octave;
}

}  // namespace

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
    const int levels = std::max(1, options.levels);
    // How many each level keeps: all of them from one pool, or ORB's split by level size.
    std::vector<int> quota(static_cast<std::size_t>(levels), maxFeatures);
    std::vector<std::vector<cv::KeyPoint>> byLevel(1);
    if (options.everyLevel && levels > 1) {
        byLevel.assign(static_cast<std::size_t>(levels), {});
        const double factor = 1 / 1.2;
        double share = maxFeatures * (1 - factor) / (1 - std::pow(factor, levels));
        int given = 0;
        for (int l = 0; l < levels; ++l, share *= factor) {
            quota[static_cast<std::size_t>(l)] = l + 1 < levels ? static_cast<int>(std::lround(share)) : maxFeatures - given;
            given += quota[static_cast<std::size_t>(l)];
        }
        for (const auto& k : all) byLevel[static_cast<std::size_t>(std::clamp(k.octave, 0, levels - 1))].push_back(k);
    } else {
        byLevel[0] = std::move(all);
    }
    constexpr int kGrid = 8;
    std::vector<cv::KeyPoint> kept;
    for (std::size_t l = 0; l < byLevel.size(); ++l) {
        const int wanted = quota[l];
        if (wanted <= 0) continue;
        const int perCell = std::max(1, wanted / (kGrid * kGrid) * std::max(1, options.cellShare));
        std::vector<std::vector<cv::KeyPoint>> cells(kGrid * kGrid);
        for (const auto& k : byLevel[l]) {
            const int cx = std::clamp(static_cast<int>(k.pt.x * kGrid / gray.cols), 0, kGrid - 1);
            const int cy = std::clamp(static_cast<int>(k.pt.y * kGrid / gray.rows), 0, kGrid - 1);
            cells[static_cast<std::size_t>(cy * kGrid + cx)].push_back(k);
        }
        std::vector<cv::KeyPoint> level;
        for (auto& cell : cells) {
            std::sort(cell.begin(), cell.end(), stronger);
            if (cell.size() > static_cast<std::size_t>(perCell)) cell.resize(static_cast<std::size_t>(perCell));
            level.insert(level.end(), cell.begin(), cell.end());
        }
        std::sort(level.begin(), level.end(), stronger);
        if (level.size() > static_cast<std::size_t>(wanted)) level.resize(static_cast<std::size_t>(wanted));
        kept.insert(kept.end(), level.begin(), level.end());
    }
    std::sort(kept.begin(), kept.end(), stronger);
    if (kept.size() > static_cast<std::size_t>(maxFeatures)) kept.resize(static_cast<std::size_t>(maxFeatures));
    orb->compute(gray, kept, f.descriptors);
    f.keypoints = std::move(kept);
    if (f.descriptors.empty()) f.keypoints.clear();
    return f;
}

}  // namespace arbook
