#include "backends/opencv/PageFollower.h"

#include "backends/opencv/PagePose.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace arbook {

namespace {
constexpr double kRoundTripPixels = 1.0;  // forward then backward flow must come back this close
constexpr double kRansacPixels = 3.0;
constexpr int kExtraPoints = 150;
}  // namespace

void PageFollower::start(const PageDetection& detection, const cv::Mat& gray, cv::Size pageSize) {
    homography_ = detection.homography;
    pagePoints_ = detection.pagePoints;
    framePoints_ = detection.framePoints;
    // Detection keeps few matches; corners picked for the flow, placed on the page through the
    // homography, give the follower enough points to stay steady.
    cv::Mat mask(gray.size(), CV_8U, cv::Scalar(0));
    std::vector<cv::Point> outline;
    for (const cv::Point2d& c : projectCorners(homography_, pageSize)) outline.emplace_back(cvRound(c.x), cvRound(c.y));
    cv::fillConvexPoly(mask, outline, cv::Scalar(255));
    std::vector<cv::Point2f> corners;
    cv::goodFeaturesToTrack(gray, corners, kExtraPoints, 0.01, 8, mask, 5);
    if (!corners.empty()) {
        std::vector<cv::Point2f> onPage;
        cv::perspectiveTransform(corners, onPage, cv::Mat(homography_.inv()));
        pagePoints_.insert(pagePoints_.end(), onPage.begin(), onPage.end());
        framePoints_.insert(framePoints_.end(), corners.begin(), corners.end());
    }
    startPoints_ = points();
    active_ = points() >= kMinPoints;
}

bool PageFollower::follow(const cv::Mat& previous, const cv::Mat& current) {
    if (!active_) return false;
    if (previous.size() != current.size() || framePoints_.empty()) return active_ = false;
    std::vector<cv::Point2f> next, back;
    std::vector<unsigned char> ok, okBack;
    std::vector<float> err;
    const cv::Size window(21, 21);
    const cv::TermCriteria stop(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03);
    cv::calcOpticalFlowPyrLK(previous, current, framePoints_, next, ok, err, window, 3, stop);
    cv::calcOpticalFlowPyrLK(current, previous, next, back, okBack, err, window, 3, stop);
    std::vector<cv::Point2f> page, frame;
    const cv::Rect2f inside(0, 0, static_cast<float>(current.cols), static_cast<float>(current.rows));
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (!ok[i] || !okBack[i] || cv::norm(back[i] - framePoints_[i]) > kRoundTripPixels || !inside.contains(next[i])) continue;
        page.push_back(pagePoints_[i]);
        frame.push_back(next[i]);
    }
    if (static_cast<int>(page.size()) < kMinPoints) return active_ = false;
    std::vector<unsigned char> mask;
    const cv::Mat h = cv::findHomography(page, frame, cv::RANSAC, kRansacPixels, mask, 500, 0.995);
    if (h.empty()) return active_ = false;
    pagePoints_.clear();
    framePoints_.clear();
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (!mask[i]) continue;
        pagePoints_.push_back(page[i]);
        framePoints_.push_back(frame[i]);
    }
    if (points() < kMinPoints) return active_ = false;
    homography_ = cv::Matx33d(h);
    return true;
}

}  // namespace arbook
