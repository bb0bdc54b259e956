#pragma once
// The tracker of the app: recognises and follows the printed pages of its datasets in camera frames.
//
// Frames are analysed on a worker thread. submitFrame() hands a frame over without waiting (a frame
// still waiting when the next comes is replaced: the tracker keeps up with the camera by skipping);
// update(), in FramePhase::Events, takes the newest results and publishes them to the image targets.
// Only targets whose tracking is switched on are searched for.
//
// A build without threads (ARBOOK_SINGLE_THREADED: the browser's) has no worker: update() analyses
// the newest frame submitted since the last update, if any, before it takes the results, and the
// frames submitted in between are skipped as they are when the worker is busy.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backends/opencv/CameraIntrinsics.h"
#include "backends/opencv/ChessboardCalibration.h"
#include "backends/opencv/PagePose.h"
#include "backends/opencv/TargetDataset.h"
#include "platform/tracker/Tracker.h"

namespace arbook {

class App;
class FrameAnalyzer;
class Log;

class CameraTracker : public Tracker {
public:
    // A tracker with no datasets whose intrinsics come from a horizontal field of view (degrees)
    // unless set. Starts its worker thread.
    explicit CameraTracker(Log& log, double fieldOfView = 60, std::optional<CameraIntrinsics> intrinsics = std::nullopt);
    // Stops the worker (after the frame it is analysing) and joins it.
    ~CameraTracker() override;

    // Adds the targets of the dataset at `base` (.xml and .dat). On a bad dataset logs an error naming
    // the file and what is wrong, keeps the targets it had, and returns false.
    bool loadDataset(const std::string& base);
    // Adds `dataset`'s targets; a target whose name is taken already is skipped with a warning.
    void addDataset(const TargetDataset& dataset);
    // Names of all known targets, in dataset order.
    std::vector<std::string> targetNames() const;
    // The printed width (metres) of the target called `name`, as the tracker measures it; none when
    // no dataset has that target. Main thread.
    std::optional<double> targetWidth(std::string_view name) const;
    // The intrinsics poses are computed with for frames of `frame`'s size: the calibration's when one
    // is used and fits that size, else those given, else the ones of the field of view (refined from
    // the followed pages when self-calibration is on: see lens()).
    CameraIntrinsics intrinsicsFor(cv::Size frame) const;
    // Main thread, before the first frame: poses come from `calibration`'s intrinsics (scaled to the
    // frame size when the pictures are smaller or larger with the same aspect).
    void useCalibration(const CameraCalibration& calibration);
    // Main thread, before the first frame: with intrinsics assumed from the field of view, refine the
    // focal length from the pages followed (SelfCalibration). Never used with a calibration or given
    // intrinsics.
    void enableSelfCalibration(bool on);

    // Main thread: queues `frame` (grey or BGR, copied) for the worker, to be searched for the targets
    // searched now. Never waits for the analysis.
    void submitFrame(const cv::Mat& frame);
    // The same for a picture handed over whole, not copied: nothing else writes its pixels after.
    void submitFrame(cv::Mat&& frame);
    // Main thread, FramePhase::Events: tells the worker which targets are searched, takes its newest
    // results and publishes them.
    void update();
    // Blocks until every frame submitted so far has been analysed. For tests and offline tools; the
    // frame loop never calls it.
    void waitIdle();

    // How long the analysis of each picture took (seconds of the worker's wall clock), oldest first,
    // for the pictures analysed since the last call (at most the last 1,000). Main thread; for
    // benchmarks and diagnostics.
    std::vector<double> takeAnalysisSeconds();

    // The status of `target` from the newest results taken by update(); NoPose when unknown.
    TrackerStatus status(std::string_view target) const override;
    // The pose of `target` from the same results, when it has one, in OpenCV's frames.
    std::optional<PagePose> pagePose(std::string_view target) const;
    // The same pose as the platform places nodes by (PageInCamera.h), with the page's printed size.
    std::optional<TargetPose> pose(std::string_view target) const override;
    // The lens of the picture those results came from; none before the first.
    std::optional<CameraLens> lens() const override { return lens_; }

private:
    struct Result {
        std::uint64_t frame = 0;  // submission number of the frame analysed
        cv::Size size;            // of that frame
        std::vector<TrackerStatus> statuses;
        std::vector<std::optional<PagePose>> poses;
        CameraIntrinsics intrinsics;     // the poses were computed with
        std::optional<double> estimate;  // the focal length found from the pages, once found
    };
    // The intrinsics fixed for frames of `frame` size (a calibration that fits, or those given); none
    // when they are assumed from the field of view. Under mutex_ or on the main thread.
    std::optional<CameraIntrinsics> fixedIntrinsicsFor(cv::Size frame) const;
    void run();
    // Takes the pending frame (with the lock held, and a frame pending), analyses it with the lock
    // released and keeps the result.
    void analyseOne(std::unique_lock<std::mutex>& lock, std::unique_ptr<FrameAnalyzer>& analyzer);
    // Per dataset target, whether an attached image target searches for it.
    std::vector<bool> wantedTargets() const;

    Log& log_;
    const double fieldOfView_;
    const std::optional<CameraIntrinsics> intrinsics_;

    // Main thread only.
    std::map<std::string, std::pair<TrackerStatus, std::optional<PagePose>>, std::less<>> current_;
    std::vector<DatasetTarget> targets_;  // every dataset's targets together
    std::uint64_t taken_ = 0;             // frame number of the results last taken
    std::optional<CameraLens> lens_;      // of the results last taken
    cv::Size sizeSeen_;                   // of the last frame submitted
    bool estimateLogged_ = false;         // the self-calibration's estimate has been logged

    // Shared with the worker, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::shared_ptr<const TargetDataset> dataset_;  // what the worker analyses against
    std::vector<bool> searched_;                    // by dataset index
    cv::Mat pending_;
    std::uint64_t submitted_ = 0, analysed_ = 0;
    std::vector<double> analysisSeconds_;
    bool busy_ = false, stopping_ = false;
    std::optional<Result> result_;
    std::optional<CameraCalibration> calibration_;
    bool selfCalibrating_ = false;
    cv::Size analyzedSize_;  // of the pictures the current analyser was made for

    std::unique_ptr<FrameAnalyzer> analyzer_;  // without threads: the analyser update() uses
    std::thread worker_;  // last: started when everything else is ready
};

// Provides a CameraTracker as the app's Tracker service, with its field of view from the setting
// "tracker.fov" (degrees, default 60) and intrinsics from "tracker.fx", "tracker.fy", "tracker.cx",
// "tracker.cy" when all four are set, self-calibration as "tracker.selfCalibration" says (default on),
// and calls update() at the start of every FramePhase::Events.
CameraTracker& installCameraTracker(App& app);

}  // namespace arbook
