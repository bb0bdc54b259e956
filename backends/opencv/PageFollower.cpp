#include "backends/opencv/PageFollower.h"

#include <algorithm>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "backends/opencv/PagePose.h"

namespace arbook {

namespace {
constexpr double kRoundTripPixels = 1.0;  // forward then backward flow must come back this close
constexpr double kSurePixels = 0.5;       // a point this close to the page's homography needs no way back ...
constexpr double kWellTrackedShare = 0.8; // ... when at least this share of the points agree on it
constexpr double kFollowRansacPixels = 3.0;
constexpr int kGrid = 8;                  // cells per side of the page that the points are spread over
constexpr int kPerCell = (PageFollower::kMaxPoints + kGrid * kGrid - 1) / (kGrid * kGrid);
constexpr int kFastThreshold = 12;

int cellOf(const cv::Point2f& pagePoint, cv::Size pageSize) {
    const int cx = std::clamp(static_cast<int>(pagePoint.x * kGrid / static_cast<float>(pageSize.width)), 0, kGrid - 1);
    const int cy = std::clamp(static_cast<int>(pagePoint.y * kGrid / static_cast<float>(pageSize.height)), 0, kGrid - 1);
    return cy * kGrid + cx;
}
}  // namespace

FlowPyramid PageFollower::pyramid(const cv::Mat& gray) {
    FlowPyramid p;
    p.size = gray.size();
    cv::buildOpticalFlowPyramid(gray, p.levels, cv::Size(kWindow, kWindow), kLevels, true);
    return p;
}

void PageFollower::start(const PageDetection& detection, const cv::Mat& gray, cv::Size pageSize) {
    homography_ = detection.homography;
    pageSize_ = pageSize;
    agreement_ = 1;
    pagePoints_.clear();
    framePoints_.clear();
    // The inliers, a few per cell of the page so that no textured corner takes them all.
    std::vector<int> inCell(kGrid * kGrid, 0);
    for (std::size_t i = 0; i < detection.pagePoints.size(); ++i) {
        int& n = inCell[static_cast<std::size_t>(cellOf(detection.pagePoints[i], pageSize))];
        if (n >= kPerCell) continue;
        ++n;
        pagePoints_.push_back(detection.pagePoints[i]);
        framePoints_.push_back(detection.framePoints[i]);
    }
    active_ = true;
    topUp(gray);
    active_ = points() >= kMinPoints;
}

void PageFollower::topUp(const cv::Mat& gray) {
    if (!active_ || points() >= kMaxPoints) return;
    std::vector<cv::Point> outline;
    for (const cv::Point2d& c : projectCorners(homography_, pageSize_)) outline.emplace_back(cvRound(c.x), cvRound(c.y));
    const cv::Rect box = cv::boundingRect(outline) & cv::Rect(0, 0, gray.cols, gray.rows);
    if (box.width < 8 || box.height < 8) return;
    std::vector<int> inCell(kGrid * kGrid, 0);
    for (const cv::Point2f& p : pagePoints_) ++inCell[static_cast<std::size_t>(cellOf(p, pageSize_))];
    // FAST corners of the page's box only: cheap enough for any frame.
    std::vector<cv::KeyPoint> corners;
    cv::FAST(gray(box), corners, kFastThreshold, true);
    std::sort(corners.begin(), corners.end(), [](const cv::KeyPoint& a, const cv::KeyPoint& b) { return a.response > b.response; });
    std::vector<cv::Point2f> frame;
    for (const cv::KeyPoint& k : corners) {
        // Off the box's border, where the flow window would leave the frame.
        const cv::Point2f p(k.pt.x + static_cast<float>(box.x), k.pt.y + static_cast<float>(box.y));
        if (p.x < 4 || p.y < 4 || p.x > static_cast<float>(gray.cols - 5) || p.y > static_cast<float>(gray.rows - 5)) continue;
        frame.push_back(p);
    }
    if (frame.empty()) return;
    std::vector<cv::Point2f> page;
    cv::perspectiveTransform(frame, page, cv::Mat(homography_.inv()));
    const cv::Rect2f onPage(2, 2, static_cast<float>(pageSize_.width - 4), static_cast<float>(pageSize_.height - 4));
    for (std::size_t i = 0; i < frame.size() && points() < kMaxPoints; ++i) {
        if (!onPage.contains(page[i])) continue;
        int& n = inCell[static_cast<std::size_t>(cellOf(page[i], pageSize_))];
        if (n >= kPerCell) continue;
        // Not on top of a point already followed.
        const bool near = std::any_of(framePoints_.begin(), framePoints_.end(), [&](const cv::Point2f& q) {
            return std::abs(q.x - frame[i].x) + std::abs(q.y - frame[i].y) < 4;
        });
        if (near) continue;
        ++n;
        pagePoints_.push_back(page[i]);
        framePoints_.push_back(frame[i]);
    }
    startPoints_ = points();
}

bool PageFollower::rebase(const cv::Matx33d& h, double keepPixels) {
    if (!active_ || framePoints_.empty()) return false;
    std::vector<cv::Point2f> fitted, page;
    cv::perspectiveTransform(pagePoints_, fitted, cv::Mat(h));
    cv::perspectiveTransform(framePoints_, page, cv::Mat(h.inv()));
    std::vector<cv::Point2f> keptPage, keptFrame;
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        if (cv::norm(fitted[i] - framePoints_[i]) > keepPixels) continue;
        keptPage.push_back(page[i]);
        keptFrame.push_back(framePoints_[i]);
    }
    if (static_cast<int>(keptPage.size()) < kMinPoints) return false;
    homography_ = h;
    pagePoints_ = std::move(keptPage);
    framePoints_ = std::move(keptFrame);
    return true;
}

bool PageFollower::follow(const cv::Mat& previous, const cv::Mat& current) {
    if (previous.size() != current.size()) return active_ = false;
    return follow(pyramid(previous), pyramid(current));
}

bool PageFollower::follow(const FlowPyramid& previous, const FlowPyramid& current) {
    if (!active_) return false;
    if (previous.empty() || current.empty() || previous.size != current.size || framePoints_.empty()) return active_ = false;
    std::vector<cv::Point2f> next;
    std::vector<unsigned char> ok;
    std::vector<float> err;
    const cv::Size window(kWindow, kWindow);
    const cv::TermCriteria stop(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03);
    cv::calcOpticalFlowPyrLK(previous.levels, current.levels, framePoints_, next, ok, err, window, kLevels, stop);
    std::vector<cv::Point2f> page, frame, from;
    const cv::Rect2f inside(0, 0, static_cast<float>(current.size.width), static_cast<float>(current.size.height));
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (!ok[i] || !inside.contains(next[i])) continue;
        page.push_back(pagePoints_[i]);
        frame.push_back(next[i]);
        from.push_back(framePoints_[i]);
    }
    if (static_cast<int>(page.size()) < kMinPoints) return active_ = false;
    std::vector<unsigned char> mask;
    cv::Mat h = cv::findHomography(page, frame, cv::RANSAC, kFollowRansacPixels, mask, 500, 0.995);
    if (h.empty()) return active_ = false;
    // While most points agree on the page's homography, those that agree closely have flowed right and
    // only the others are checked by flowing them back: a second flow for a few points instead of all.
    // When many disagree (the page covered, a fast turn) RANSAC may have settled on a wrong model, so
    // every point is checked and the homography fitted again to those that come back.
    const double agreeing = static_cast<double>(cv::countNonZero(mask)) / static_cast<double>(mask.size());
    const bool wellTracked = agreeing >= kWellTrackedShare;
    std::vector<cv::Point2f> fitted;
    cv::perspectiveTransform(page, fitted, h);
    std::vector<std::size_t> doubtful;
    std::vector<cv::Point2f> doubtfulNext, back;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (wellTracked && (!mask[i] || cv::norm(fitted[i] - frame[i]) <= kSurePixels)) continue;
        doubtful.push_back(i);
        doubtfulNext.push_back(frame[i]);
        // Starting the way back at the start points: they are the answer when the flow was right,
        // and the solver converges in a step or two.
        back.push_back(from[i]);
    }
    bool dropped = false;
    if (!doubtful.empty()) {
        std::vector<unsigned char> okBack;
        cv::calcOpticalFlowPyrLK(current.levels, previous.levels, doubtfulNext, back, okBack, err, window, kLevels, stop,
                                 cv::OPTFLOW_USE_INITIAL_FLOW);
        for (std::size_t d = 0; d < doubtful.size(); ++d) {
            const bool returned = okBack[d] && cv::norm(back[d] - from[doubtful[d]]) <= kRoundTripPixels;
            if (wellTracked) {
                if (!returned) {
                    mask[doubtful[d]] = 0;
                    dropped = true;
                }
            } else {
                mask[doubtful[d]] = returned ? 1 : 0;
            }
        }
    }
    if (!wellTracked) {
        // RANSAC again on the points that flowed both ways.
        std::vector<cv::Point2f> p2, f2;
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < mask.size(); ++i) {
            if (!mask[i]) continue;
            p2.push_back(page[i]);
            f2.push_back(frame[i]);
            at.push_back(i);
        }
        if (static_cast<int>(p2.size()) < kMinPoints) return active_ = false;
        std::vector<unsigned char> mask2;
        h = cv::findHomography(p2, f2, cv::RANSAC, kFollowRansacPixels, mask2, 500, 0.995);
        if (h.empty()) return active_ = false;
        std::fill(mask.begin(), mask.end(), 0);
        for (std::size_t k = 0; k < at.size(); ++k) mask[at[k]] = mask2[k];
    }
    pagePoints_.clear();
    framePoints_.clear();
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (!mask[i]) continue;
        pagePoints_.push_back(page[i]);
        framePoints_.push_back(frame[i]);
    }
    if (points() < kMinPoints) return active_ = false;
    // findHomography has refined RANSAC's model on all its inliers; a point dropped since asks for a refit.
    if (dropped) {
        const cv::Mat refit = cv::findHomography(pagePoints_, framePoints_, 0);
        if (!refit.empty()) h = refit;
    }
    homography_ = cv::Matx33d(h);
    agreement_ = agreeing;
    cv::perspectiveTransform(pagePoints_, fitted, cv::Mat(homography_));
    double sum = 0;
    for (std::size_t i = 0; i < fitted.size(); ++i) sum += cv::norm(fitted[i] - framePoints_[i]);
    residual_ = sum / static_cast<double>(fitted.size());
    return true;
}

}  // namespace arbook
