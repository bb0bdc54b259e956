#include "backends/opencv/FrameAnalyzer.h"

#include <algorithm>

#include "backends/opencv/OrbFeatures.h"

namespace arbook {

FrameAnalyzer::FrameAnalyzer(std::shared_ptr<const TargetDataset> dataset, double fieldOfView,
                             std::optional<CameraIntrinsics> intrinsics)
    : dataset_(std::move(dataset)),
      detector_(*dataset_),
      fieldOfView_(fieldOfView),
      intrinsics_(intrinsics),
      followers_(dataset_->targets().size()),
      views_(dataset_->targets().size()) {}

TrackerStatus FrameAnalyzer::followedStatus(std::size_t target, cv::Size frame) const {
    const auto& t = dataset_->targets()[target];
    // Partly out of the frame: the pose still comes from the visible part.
    for (const cv::Point2d& c : projectCorners(followers_[target].homography(), t.imageSize)) {
        if (c.x < 0 || c.y < 0 || c.x > frame.width || c.y > frame.height) return TrackerStatus::ExtendedTracked;
    }
    return followers_[target].points() >= kGoodPoints ? TrackerStatus::Tracked : TrackerStatus::Limited;
}

void FrameAnalyzer::process(const cv::Mat& frame, const std::vector<bool>& searched) {
    const cv::Mat gray = toGray(frame).clone();
    const auto& targets = dataset_->targets();
    const bool sameSize = previous_.size() == gray.size();
    std::vector<bool> detect(targets.size(), false);
    std::vector<TrackerStatus> status(targets.size(), TrackerStatus::NoPose);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const bool wanted = i < searched.size() && searched[i];
        PageFollower& f = followers_[i];
        if (!wanted) {
            f.stop();
            continue;
        }
        if (f.active() && sameSize && f.follow(previous_, gray)) {
            status[i] = followedStatus(i, gray.size());
            // Points thin out as the view changes: find the page afresh before the pose degrades.
            detect[i] = f.points() < kRefreshShare * f.startPoints() || status[i] != TrackerStatus::Tracked;
        } else {
            f.stop();
        }
    }
    // Pages out of view are looked for on every frame while nothing is followed, but only on every
    // few frames while pages are followed: detection costs far more than following. A target that has
    // just been switched on is looked for at once, and any detection pass looks for all of them, as the
    // frame's features are taken then anyway.
    ++frameNumber_;
    const bool following = std::any_of(followers_.begin(), followers_.end(), [](const PageFollower& f) { return f.active(); });
    const bool anyRefresh = std::find(detect.begin(), detect.end(), true) != detect.end();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const bool wanted = i < searched.size() && searched[i];
        if (!wanted || followers_[i].active()) continue;
        const bool newlySearched = i >= searchedBefore_.size() || !searchedBefore_[i];
        detect[i] = !following || anyRefresh || newlySearched || frameNumber_ % kSearchInterval == 0;
    }
    searchedBefore_ = searched;
    for (const PageDetection& d : detector_.detect(gray, detect)) {
        const auto i = static_cast<std::size_t>(d.target);
        PageFollower& f = followers_[i];
        const bool wasFollowed = f.active();
        f.start(d, gray, targets[i].imageSize);
        if (!f.active()) continue;
        // The first frame of a recognition is Detected; a refresh of a followed page keeps its status
        // class but with the fresh points.
        status[i] = wasFollowed ? followedStatus(i, gray.size()) : TrackerStatus::Detected;
    }
    const CameraIntrinsics k = intrinsics_ ? *intrinsics_ : CameraIntrinsics::fromFieldOfView(gray.size(), fieldOfView_);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        TargetView& v = views_[i];
        v.pose.reset();
        v.status = TrackerStatus::NoPose;
        if (status[i] == TrackerStatus::NoPose || !followers_[i].active()) continue;
        v.pose = poseFromHomography(followers_[i].homography(), targets[i].imageSize, targets[i].width, k);
        if (!v.pose) {
            followers_[i].stop();
            continue;
        }
        v.status = status[i];
    }
    previous_ = gray;
}

}  // namespace arbook
