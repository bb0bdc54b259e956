#pragma once
// The per-frame work of the camera tracker, on one thread: follow the pages already recognised,
// look for those not followed, and say per target what the tracker sees.
//
// While nothing is followed every frame is a detection frame (features of the whole frame). While
// pages are followed, a frame costs the flow of their points plus one small slice of search: for the
// pages not in view one window of the frame at the scale of one band of page sizes (every other slice
// the whole frame, scaled down, for pages near the camera; see SearchWindows); or the outline of a
// followed page whose pose has degraded. A full
// detection then happens only on the frame a target is switched on.

#include <array>
#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "backends/opencv/CameraIntrinsics.h"
#include "backends/opencv/CornerFilter.h"
#include "backends/opencv/PageAligner.h"
#include "backends/opencv/PageDetector.h"
#include "backends/opencv/PageFollower.h"
#include "backends/opencv/PagePose.h"
#include "backends/opencv/SearchWindows.h"
#include "backends/opencv/SelfCalibration.h"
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
    // A frame in which fewer than this share of a followed page's points agree on its pose puts the
    // pose in doubt (Limited) until the page is detected again.
    static constexpr double kAgreeingShare = 0.45;
    // A followed page gets fresh points once fewer than this share of its points survive.
    static constexpr double kRefreshShare = 0.7;
    // A followed page whose sharpness falls below this share of its sharpness when it was seen sharp
    // is blurred: Limited.
    static constexpr double kBlurShare = 0.45;
    // Of the frames in which pages are followed and others are not in view, every this many runs a
    // search slice for those others.
    static constexpr std::uint64_t kLostSliceEvery = 2;
    // ORB pyramid levels of those slices: a page not in view yet is looked for over a smaller range of
    // sizes than a full detection covers (each window's scale brings one band of sizes to it; see
    // SearchWindows), which makes a slice cheap enough for any frame.
    static constexpr int kSliceLevels = 3;
    // A followed page that has moved more than kAnchorMovePixels (a corner) since it was last detected
    // or aligned with its picture is detected again after kAnchorFrames frames, against drift.
    static constexpr std::uint64_t kAnchorFrames = 10;
    static constexpr double kAnchorMovePixels = 8.0;
    // Farthest (a corner, pixels) such a detection may put the page from where it is followed.
    static constexpr double kAnchorFixPixels = 12.0;
    // A detection that disagrees with the followed pose puts the pose in doubt when fewer than
    // kSupportShare of its inlier matches lie within kSupportPixels of where the followed pose puts them.
    static constexpr double kSupportPixels = 4.0;
    static constexpr double kSupportShare = 0.5;
    // A page's picture aligned with the frame must correlate with it at least this well for a
    // detection to count: a quad off by more than the alignment can mend shows other pixels.
    static constexpr double kSeenCorrelation = 0.7;
    // Farthest (a corner, pixels) the alignment may move a detection's quad, and a followed page's.
    static constexpr double kDetectionReach = 30.0;
    static constexpr double kFollowReach = 6.0;
    // A followed page is aligned quickly first (see PageAligner::align); a quick alignment that moves
    // a corner farther than this is done again in full.
    static constexpr double kQuickReach = 1.0;
    // A full alignment of a followed page whose pixels did not match the frame's (correlation below
    // kSeenCorrelation) is tried again only after this many frames; the quick look runs on every
    // frame. Under a cover or a highlight it fails frame after frame, at the cost of several quick ones.
    static constexpr std::uint64_t kFullAlignRetryFrames = 6;
    // Points farther than this from the aligned homography are dropped as it is taken.
    static constexpr double kKeepPixels = 3.0;
    // Time between frames the corner filter assumes (the analyser sees no timestamps).
    static constexpr double kFrameSeconds = 1.0 / 30;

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
    // Whether the last frame ran a detection over the whole frame (else it followed pages and searched
    // a slice of it at most).
    bool lastFrameDetected() const { return fullDetection_; }
    // With intrinsics assumed from the field of view (none given), refine the focal length from the
    // pages followed (SelfCalibration) and compute the poses with it. Off unless switched on.
    void enableSelfCalibration(bool on) { selfCalibrating_ = on; }
    const SelfCalibration& selfCalibration() const { return selfCalibration_; }
    // The intrinsics the last frame's poses were computed with.
    const CameraIntrinsics& intrinsics() const { return lastIntrinsics_; }

private:
    // What is kept per target between frames.
    struct Track {
        PageFollower follower;
        CornerFilter filter;
        double sharpness = 0;      // reference sharpness of the page seen sharp
        double sharpnessArea = 0;  // page area in the frame when the reference was taken
        bool degraded = false;     // Limited on the last frame: worth detecting again
        bool doubtful = false;     // its points disagreed, or a detection did, since it was last detected near where it is followed
        bool unconfirmed = false;  // detected, but the page's pixels have not confirmed the pose yet
        bool refine = false;       // found from part of the page only: worth detecting again once in view
        std::uint64_t fullAlignAt = 0;  // frame from which a full alignment may be tried again
        std::uint64_t anchoredAt = 0;                // frame of the last detection (or attempt) or alignment of the page
        std::array<cv::Point2d, 4> anchorCorners{};  // its corners then
    };
    TrackerStatus followedStatus(std::size_t target, const FlowPyramid& pyramid);
    // The page `target` aligned with the frame of `pyramid` near `guess`, when the dataset has its
    // picture and the alignment settles; nullopt otherwise. (`near`: see PageAligner::align.)
    std::optional<PageAlignment> alignPage(std::size_t target, const FlowPyramid& pyramid, const cv::Matx33d& guess, bool near = false);
    // Laplacian variance of the page's outline on the pyramid's half-size level, over its mean grey squared.
    double sharpness(std::size_t target, const FlowPyramid& pyramid) const;
    // Whether the followed page `target` has moved since it was last detected.
    bool movedSinceAnchor(std::size_t target) const;
    // Whether `homography` puts the followed page `target` within kAnchorFixPixels of where it is followed.
    bool nearFollowed(std::size_t target, const cv::Matx33d& homography) const;
    // Whether the followed pose of `target` explains few of the detection `d`'s matches (see
    // kSupportShare): the page's features say it is elsewhere.
    bool betterSupported(std::size_t target, const PageDetection& d) const;
    // Whether most of `framePoints` lie on a page other than `target` that is followed.
    bool overlapsFollowed(std::size_t target, const std::vector<cv::Point2f>& framePoints) const;
    // Starts following the detections, made from a tile of the frame when `fromTile`.
    void apply(const std::vector<PageDetection>& found, const cv::Mat& gray, const FlowPyramid& pyramid,
               std::vector<TrackerStatus>& status, bool fromTile);
    // The search slice of a frame in which pages are followed; `fromTile` says whether it searched a
    // window of the frame (whose pages are detected again whole, at full resolution, once followed).
    std::vector<PageDetection> searchSlice(const cv::Mat& gray, const cv::Mat& small, const std::vector<bool>& wanted, bool& fromTile);
    // The next search window for pages `lost`, searched.
    std::vector<PageDetection> searchWindow(const cv::Mat& gray, const std::vector<bool>& lost, bool& fromTile);

    std::shared_ptr<const TargetDataset> dataset_;
    PageDetector detector_;
    double fieldOfView_;
    std::optional<CameraIntrinsics> intrinsics_;
    std::vector<Track> tracks_;
    std::vector<std::unique_ptr<PageAligner>> aligners_;  // per target, made when first needed
    std::vector<TargetView> views_;
    FlowPyramid previous_;
    std::vector<bool> searchedBefore_;  // the targets searched on the previous frame
    std::uint64_t frameNumber_ = 0;
    std::uint64_t slices_ = 0;  // search slices run
    std::uint64_t lostGate_ = 0;    // frames that could have run a search slice for pages not in view
    cv::Size windowsFor_;                 // the frame size of windows_
    std::vector<SearchWindow> windows_;   // where pages not in view are looked for
    std::vector<int> windowOrder_;        // the order windows_ are visited in
    std::size_t nextWindow_ = 0;          // into windowOrder_
    bool fullDetection_ = false;
    SelfCalibration selfCalibration_;
    bool selfCalibrating_ = false;
    CameraIntrinsics lastIntrinsics_;
};

}  // namespace arbook
