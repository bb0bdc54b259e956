#include "backends/opencv/PageDetector.h"

#include <algorithm>
#include <numeric>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/OrbFeatures.h"
#include "backends/opencv/PagePose.h"

namespace arbook {

namespace {
constexpr int kMaxDistance = 64;   // Hamming bits of a plausible ORB match
constexpr int kVoteDistance = 56;  // Hamming bits of a descriptor that votes for its page
constexpr double kRatio = 0.8;     // nearest against runner-up
constexpr double kRansacPixels = 4.0;
constexpr double kClosePixels = 1.5;  // inliers the final fit of a detection keeps
constexpr double kMinInlierSpread = 0.05;  // share of the page the inliers' hull must cover
// Frame pages are seldom larger than the page images the dataset holds, whose features span 8 levels:
// a few frame levels cover the scales between them.
constexpr int kFrameLevels = 4;
}  // namespace

bool mostlyInside(const std::vector<cv::Point2f>& points, const std::array<cv::Point2d, 4>& corners) {
    if (points.empty()) return false;
    std::vector<cv::Point2f> outline;
    for (const cv::Point2d& c : corners) outline.emplace_back(static_cast<float>(c.x), static_cast<float>(c.y));
    const auto inside = std::count_if(points.begin(), points.end(), [&](const cv::Point2f& p) { return cv::pointPolygonTest(outline, p, false) >= 0; });
    return 2 * static_cast<std::size_t>(inside) > points.size();
}

cv::Mat PageDetector::detectionImage(const cv::Mat& gray) {
    const int side = std::max(gray.cols, gray.rows);
    if (side <= kDetectionSide) return gray;
    cv::Mat small;
    const double s = static_cast<double>(kDetectionSide) / side;
    cv::resize(gray, small, cv::Size(), s, s, cv::INTER_AREA);
    return small;
}

int PageDetector::featuresFor(cv::Size size) {
    const double share = static_cast<double>(size.area()) / (640.0 * 480.0);
    return std::clamp(static_cast<int>(kFrameFeatures * share), 60, 2 * kFrameFeatures);
}

SearchArea PageDetector::wholeFrame() {
    SearchArea a;
    a.cellShare = kCellShare;
    a.everyLevel = true;
    return a;
}

std::vector<PageDetection> PageDetector::detect(const cv::Mat& gray, const std::vector<bool>& wanted) const {
    return detect(gray, detectionImage(gray), wholeFrame(), wanted);
}

std::vector<PageDetection> PageDetector::detect(const cv::Mat& gray, const cv::Mat& small, const SearchArea& area,
                                                const std::vector<bool>& wanted) const {
    std::vector<PageDetection> found;
    const auto& targets = dataset_.targets();
    if (targets.empty() || gray.empty() || small.empty() || std::none_of(wanted.begin(), wanted.end(), [](bool w) { return w; })) {
        return found;
    }
    const cv::Rect whole(0, 0, small.cols, small.rows);
    const cv::Rect region = area.region.empty() ? whole : (area.region & whole);
    if (region.width < 32 || region.height < 32) return found;
    FeatureOptions options;
    options.levels = area.levels > 0 ? area.levels : kFrameLevels;
    options.mask = area.mask && area.mask->size() == region.size() ? area.mask : nullptr;
    if (area.cellShare > 0) options.cellShare = area.cellShare;
    options.everyLevel = area.everyLevel;
    const Features f = extractFeatures(small(region), area.features > 0 ? area.features : featuresFor(region.size()), options);
    // Only the pages most voted for are matched and verified: with many pages in the dataset, stray
    // matches reach most of them, and matching or a RANSAC for each would cost more than all the rest.
    std::vector<int> candidates;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        if (t < wanted.size() && wanted[t]) candidates.push_back(static_cast<int>(t));
    }
    if (candidates.size() > static_cast<std::size_t>(kCandidates)) {
        candidates = dataset_.index().rankTargets(f.descriptors, kVoteDistance, wanted, kCandidates);
    }
    const auto matches = dataset_.index().matchTargets(f.descriptors, candidates, kMaxDistance, kRatio);
    std::vector<std::vector<int>> byTarget(targets.size());
    for (std::size_t i = 0; i < matches.size(); ++i) byTarget[static_cast<std::size_t>(matches[i].target)].push_back(static_cast<int>(i));
    std::vector<std::size_t> order;
    for (int t : candidates) order.push_back(static_cast<std::size_t>(t));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return byTarget[a].size() > byTarget[b].size(); });
    const std::size_t candidateCount = order.size();
    // Detection image pixels to frame pixels.
    const cv::Rect source = area.source.empty() ? cv::Rect(0, 0, gray.cols, gray.rows) : area.source;
    const float sx = static_cast<float>(source.width) / static_cast<float>(small.cols);
    const float sy = static_cast<float>(source.height) / static_cast<float>(small.rows);
    const float ox = static_cast<float>(source.x) - 0.5f, oy = static_cast<float>(source.y) - 0.5f;
    for (std::size_t c = 0; c < candidateCount; ++c) {
        const std::size_t t = order[c];
        const auto& ids = byTarget[t];
        if (static_cast<int>(ids.size()) < kMinInliers) break;
        std::vector<cv::Point2f> page, frame;
        for (int i : ids) {
            const auto& m = matches[static_cast<std::size_t>(i)];
            const cv::Point2f p = f.keypoints[static_cast<std::size_t>(m.query)].pt;
            page.push_back(targets[t].keypoints[static_cast<std::size_t>(m.keypoint)].pt);
            frame.emplace_back((p.x + static_cast<float>(region.x) + 0.5f) * sx + ox, (p.y + static_cast<float>(region.y) + 0.5f) * sy + oy);
        }
        std::vector<unsigned char> mask;
        // OpenCV's USAC (LO-RANSAC with an early bail-out on bad models) rather than its classic
        // RANSAC: on a candidate that is not in view the classic one runs all its iterations, about
        // 15 ms a page at 640x480, which made false candidates most of a detection's cost.
        const cv::Mat h = cv::findHomography(page, frame, cv::USAC_DEFAULT, kRansacPixels * sx, mask, 2000, 0.995);
        if (h.empty()) continue;
        PageDetection d;
        d.target = static_cast<int>(t);
        d.homography = cv::Matx33d(h);
        for (std::size_t i = 0; i < mask.size(); ++i) {
            if (!mask[i]) continue;
            d.pagePoints.push_back(page[i]);
            d.framePoints.push_back(frame[i]);
        }
        if (static_cast<int>(d.pagePoints.size()) < kMinInliers) continue;
        // No sub-pixel corner refinement of the frame side here: ORB's FAST corners are not the saddle
        // points cornerSubPix converges to, and measured corner errors grew with it.
        cv::Mat refined = cv::findHomography(d.pagePoints, d.framePoints, 0);
        if (!refined.empty()) d.homography = cv::Matx33d(refined);
        // The final fit uses the closest inliers only: keypoints taken from the dataset's tilted views
        // are less precise on the page (squeezed, then stretched back) and would pull the corners.
        std::vector<cv::Point2f> fitted, closePage, closeFrame;
        cv::perspectiveTransform(d.pagePoints, fitted, cv::Mat(d.homography));
        for (std::size_t i = 0; i < fitted.size(); ++i) {
            if (cv::norm(fitted[i] - d.framePoints[i]) >= kClosePixels * sx) continue;
            closePage.push_back(d.pagePoints[i]);
            closeFrame.push_back(d.framePoints[i]);
        }
        if (static_cast<int>(closePage.size()) >= kMinInliers) {
            refined = cv::findHomography(closePage, closeFrame, 0);
            if (!refined.empty()) d.homography = cv::Matx33d(refined);
        }
        if (!plausibleView(d.homography, targets[t].imageSize)) continue;
        // Inliers bunched in a small part of the page fix the rest of it poorly, and chance matches
        // between repeated words land like that: a recognition needs them spread over the page.
        std::vector<cv::Point2f> hull;
        cv::convexHull(d.pagePoints, hull);
        if (cv::contourArea(hull) < kMinInlierSpread * targets[t].imageSize.area()) continue;
        found.push_back(std::move(d));
    }
    // Stable: of two with as many inliers, the one more voted for comes first on every standard library.
    std::stable_sort(found.begin(), found.end(), [](const PageDetection& a, const PageDetection& b) { return a.pagePoints.size() > b.pagePoints.size(); });
    // One part of the frame shows one page: a detection whose inliers lie mostly on a page found with
    // more is that page matched to another with the same layout (pages of one book share headings,
    // frames and footers), with a wild homography. Kept, it would be followed there, and the page
    // itself never looked for again.
    std::vector<PageDetection> kept;
    for (PageDetection& d : found) {
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const PageDetection& k) {
            return mostlyInside(d.framePoints, projectCorners(k.homography, targets[static_cast<std::size_t>(k.target)].imageSize));
        });
        if (!overlaps) kept.push_back(std::move(d));
    }
    return kept;
}

}  // namespace arbook
