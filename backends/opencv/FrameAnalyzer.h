#pragma once
// The per-frame work of the camera tracker, on one thread: follow the pages already recognised,
// detect those not (or no longer well) followed, and say per target what the tracker sees.

#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "backends/opencv/CameraIntrinsics.h"
#include "backends/opencv/PageDetector.h"
#include "backends/opencv/PageFollower.h"
#include "backends/opencv/PagePose.h"
#include "backends/opencv/TargetDataset.h"
#include "platform/tracker/TrackerStatus.h"

namespace arbook {

// What one frame says about one target.
struct TargetView {
    TrackerStatus status = TrackerStatus::NoPose;
    std::optional<PagePose> pose;  // set whenever status is not NoPose
};

class FrameAnalyzer {
public:
    // Points a followed page keeps for a good pose; below, it is Limited.
    static constexpr int kGoodPoints = 25;
    // A followed page is detected again once fewer than this share of its points survive.
    static constexpr double kRefreshShare = 0.6;
    // While a page is followed, pages out of view are looked for on every this many frames.
    static constexpr int kSearchInterval = 4;

    // An analyzer of the pages of `dataset`; `fieldOfView` (horizontal degrees) sets the intrinsics
    // of each frame size unless `intrinsics` is given.
    FrameAnalyzer(std::shared_ptr<const TargetDataset> dataset, double fieldOfView,
                  std::optional<CameraIntrinsics> intrinsics = std::nullopt);

    // Analyses the next frame (grey or colour) for the targets with `searched[i]` set (a missing entry
    // counts as not searched); the others drop to NoPose and are forgotten.
    void process(const cv::Mat& frame, const std::vector<bool>& searched);

    // Per target, in dataset order: what the last frame said.
    const std::vector<TargetView>& views() const { return views_; }
    const TargetDataset& dataset() const { return *dataset_; }

private:
    TrackerStatus followedStatus(std::size_t target, cv::Size frame) const;

    std::shared_ptr<const TargetDataset> dataset_;
    PageDetector detector_;
    double fieldOfView_;
    std::optional<CameraIntrinsics> intrinsics_;
    std::vector<PageFollower> followers_;
    std::vector<TargetView> views_;
    cv::Mat previous_;
    std::vector<bool> searchedBefore_;  // the targets searched on the previous frame
    std::uint64_t frameNumber_ = 0;
};

}  // namespace arbook
