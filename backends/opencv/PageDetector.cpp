#include "backends/opencv/PageDetector.h"

#include <algorithm>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/OrbFeatures.h"
#include "backends/opencv/PagePose.h"

namespace arbook {

namespace {
constexpr int kMaxDistance = 64;   // Hamming bits of a plausible ORB match
constexpr double kRatio = 0.8;     // nearest against runner-up
constexpr double kRansacPixels = 4.0;
}  // namespace

std::vector<PageDetection> PageDetector::detect(const cv::Mat& gray, const std::vector<bool>& wanted) const {
    std::vector<PageDetection> found;
    const auto& targets = dataset_.targets();
    if (targets.empty() || std::none_of(wanted.begin(), wanted.end(), [](bool w) { return w; })) return found;
    const Features f = extractFeatures(gray, kFrameFeatures);
    const auto matches = dataset_.index().match(f.descriptors, kMaxDistance, kRatio);
    std::vector<std::vector<int>> byTarget(targets.size());
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const auto t = static_cast<std::size_t>(matches[i].target);
        if (t < wanted.size() && wanted[t]) byTarget[t].push_back(static_cast<int>(i));
    }
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const auto& ids = byTarget[t];
        if (static_cast<int>(ids.size()) < kMinInliers) continue;
        std::vector<cv::Point2f> page, frame;
        for (int i : ids) {
            const auto& m = matches[static_cast<std::size_t>(i)];
            page.push_back(targets[t].keypoints[static_cast<std::size_t>(m.keypoint)].pt);
            frame.push_back(f.keypoints[static_cast<std::size_t>(m.query)].pt);
        }
        std::vector<unsigned char> mask;
        const cv::Mat h = cv::findHomography(page, frame, cv::RANSAC, kRansacPixels, mask, 2000, 0.995);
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
        // Keypoints sit on the pixel grid of their pyramid level: placing the frame side to sub-pixel
        // precision and fitting all inliers again takes most of that error out of the corners.
        cv::cornerSubPix(gray, d.framePoints, cv::Size(3, 3), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 0.05));
        const cv::Mat refined = cv::findHomography(d.pagePoints, d.framePoints, 0);
        if (!refined.empty()) d.homography = cv::Matx33d(refined);
        if (!plausibleView(d.homography, targets[t].imageSize)) continue;
        found.push_back(std::move(d));
    }
    std::sort(found.begin(), found.end(), [](const PageDetection& a, const PageDetection& b) { return a.pagePoints.size() > b.pagePoints.size(); });
    return found;
}

}  // namespace arbook
