/*
 * Matches binary features of stored pages against those of a camera frame and turns each good
 * match into four page corners in frame pixels. The constructor extracts every page's features
 * once; locate then extracts the frame's features and runs each page through the ratio test, a
 * RANSAC homography and the shape check in convex. Nothing found in one frame is carried to the
 * next, and a page's place in the constructor's list is its place in the result.
 */
#include "bench/tracker/BaselineTracker.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace arbook {
namespace {

// The four corners make a convex quad of some size: a homography that folds the page is no view of it.
bool convex(const std::array<cv::Point2d, 4>& c) {
    // Walks the outline and takes the turn direction at each corner; a convex quad turns the same
    // way at all four. The bow-tie (0,0), (100,100), (100,0), (0,100) turns -, -, then +, so it is
    // refused.
    int sign = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2d a = c[i], b = c[(i + 1) % 4], d = c[(i + 2) % 4];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || cv::norm(b - a) < 8) return false;
        const double cross = (b - a).cross(d - b);
        const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (s == 0 || (sign != 0 && s != sign)) return false;
        sign = s;
    }
    return true;
}

}  // namespace

BaselineTracker::BaselineTracker(const std::vector<cv::Mat>& pages) : orb_(cv::ORB::create(kFrameFeatures)) {
    cv::Ptr<cv::ORB> pageOrb = cv::ORB::create(kPageFeatures);
    for (const cv::Mat& image : pages) {
        // A page without features is stored too, since skipping it would shift the index of every
        // later page.
        Page p;
        p.size = image.size();
        pageOrb->detectAndCompute(image, cv::noArray(), p.keypoints, p.descriptors);
        pages_.push_back(std::move(p));
    }
}

std::vector<std::optional<std::array<cv::Point2d, 4>>> BaselineTracker::locate(const cv::Mat& frame) const {
    cv::Mat gray = frame;
    if (frame.channels() == 3) cv::cvtColor(frame, gray, cv::COLOR_BGR2GRAY);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    orb_->detectAndCompute(gray, cv::noArray(), keypoints, descriptors);
    std::vector<std::optional<std::array<cv::Point2d, 4>>> out(pages_.size());
    if (descriptors.empty()) return out;
    const cv::BFMatcher matcher(cv::NORM_HAMMING);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const Page& page = pages_[i];
        if (page.descriptors.rows < 2) continue;
        std::vector<std::vector<cv::DMatch>> knn;
        // The frame is the query side and the page the train side, which decides the keypoint list
        // each index below belongs to.
        matcher.knnMatch(descriptors, page.descriptors, knn, 2);
        std::vector<cv::Point2f> from, to;
        for (const auto& m : knn) {
            // A best distance of 45 against a second best of 50 fails (limit 40); 30 against 50
            // passes.
            if (m.size() == 2 && m[0].distance < 0.8f * m[1].distance) {
                from.push_back(page.keypoints[static_cast<std::size_t>(m[0].trainIdx)].pt);
                to.push_back(keypoints[static_cast<std::size_t>(m[0].queryIdx)].pt);
            }
        }
        if (static_cast<int>(from.size()) < kMinInliers) continue;
        std::vector<unsigned char> inliers;
        // Maps page pixels to frame pixels, and a pair counts as an inlier within 3 pixels of its
        // projection.
        const cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 3.0, inliers);
        if (h.empty() || cv::countNonZero(inliers) < kMinInliers) continue;
        const cv::Matx33d hm(h);
        const cv::Vec3d in[4] = {{0, 0, 1}, {double(page.size.width), 0, 1}, {double(page.size.width), double(page.size.height), 1}, {0, double(page.size.height), 1}};
        std::array<cv::Point2d, 4> corners;
        for (std::size_t c = 0; c < 4; ++c) {
            const cv::Vec3d p = hm * in[c];
            // A zero p[2] gives a non-finite corner here, which convex then turns down.
            corners[c] = {p[0] / p[2], p[1] / p[2]};
        }
        if (convex(corners)) out[i] = corners;
    }
    return out;
}

}  // namespace arbook
