/*
 * Passes camera frames to a FrameAnalyzer and keeps its newest results for the main thread to
 * read. submitFrame() leaves a frame in pending_, analyseOne() takes it and leaves a Result in
 * result_, and update() unpacks that into current_, which status(), pagePose() and pose() read
 * without a lock. The two threads exchange data under mutex_, while targets_ and current_ stay
 * with the main thread. The search flags, statuses and poses are matched to targets_ by index, so
 * targets_ only grows at its end.
 */
#include "backends/opencv/CameraTracker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "backends/opencv/DatasetError.h"
#include "backends/opencv/FrameAnalyzer.h"
#include "backends/opencv/PageInCamera.h"
#include "platform/App.h"
#include "platform/Log.h"

namespace arbook {

// dataset_ starts as an empty dataset rather than null, so a frame submitted before any
// addDataset() still has one to be analysed against.
CameraTracker::CameraTracker(Log& log, double fieldOfView, std::optional<CameraIntrinsics> intrinsics)
    : log_(log),
      fieldOfView_(fieldOfView),
      intrinsics_(intrinsics),
      dataset_(std::make_shared<TargetDataset>())
#if !ARBOOK_SINGLE_THREADED
      ,
      worker_([this] { run(); })
#endif
{
}

CameraTracker::~CameraTracker() {
    {
        // Set under the lock: otherwise the worker could test stopping_, miss the notification and
        // then sleep for good, and the join would hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Without threads worker_ was never started and is not joinable.
    if (worker_.joinable()) worker_.join();
}

bool CameraTracker::loadDataset(const std::string& base) {
    try {
        // Only a DatasetError becomes a false return; any other exception passes on to the caller.
        addDataset(TargetDataset::load(base));
        return true;
    } catch (const DatasetError& e) {
        log_.error(std::string("tracker dataset not loaded: ") + e.what() + "; its targets are not tracked");
        return false;
    }
}

void CameraTracker::addDataset(const TargetDataset& dataset) {
    for (const DatasetTarget& t : dataset.targets()) {
        // Checked against targets_ as it grows, so a name repeated within one dataset is skipped
        // too.
        const bool taken = std::any_of(targets_.begin(), targets_.end(), [&](const DatasetTarget& o) { return o.name == t.name; });
        if (taken) {
            log_.warning("tracker target \"" + t.name + "\" is in more than one dataset; the first one is kept");
            continue;
        }
        targets_.push_back(t);
    }
    // One dataset over all targets, indexed together: detection matches each frame once for all of them.
    auto merged = std::make_shared<const TargetDataset>(targets_);
    // Taken only once the merged dataset is built, so the worker is not held up by the building.
    // The new pointer is what makes analyseOne() create a new analyzer.
    std::lock_guard lock(mutex_);
    dataset_ = std::move(merged);
    // One flag per target again; nothing is searched until submitFrame() or update() fills them
    // in.
    searched_.assign(targets_.size(), false);
    result_.reset();
}

std::vector<std::string> CameraTracker::targetNames() const {
    std::vector<std::string> names;
    for (const DatasetTarget& t : targets_) names.push_back(t.name);
    return names;
}

std::optional<double> CameraTracker::targetWidth(std::string_view name) const {
    for (const DatasetTarget& t : targets_) {
        if (t.name == name) return t.width;
    }
    return std::nullopt;
}

std::optional<CameraIntrinsics> CameraTracker::fixedIntrinsicsFor(cv::Size frame) const {
    // A calibration that does not fit this frame size falls through to the given intrinsics, if
    // there are any.
    if (calibration_) {
        if (auto k = calibration_->intrinsicsFor(frame)) return k;
    }
    return intrinsics_;
}

CameraIntrinsics CameraTracker::intrinsicsFor(cv::Size frame) const {
    // The rule the worker's FrameAnalyzer is made with.
    std::lock_guard lock(mutex_);
    if (auto k = fixedIntrinsicsFor(frame)) return *k;
    return CameraIntrinsics::fromFieldOfView(frame, fieldOfView_);
}

// An analyzer already made for the current frame size keeps its old intrinsics, because
// analyseOne() looks only for a new dataset or a new size. That is why this has to come before the
// first frame.
void CameraTracker::useCalibration(const CameraCalibration& calibration) {
    std::lock_guard lock(mutex_);
    calibration_ = calibration;
}

void CameraTracker::enableSelfCalibration(bool on) {
    // Read only when an analyzer is made; one that exists already keeps its setting.
    std::lock_guard lock(mutex_);
    selfCalibrating_ = on;
}

void CameraTracker::submitFrame(const cv::Mat& frame) {
    if (frame.empty()) return;
    submitFrame(frame.clone());
}

void CameraTracker::submitFrame(cv::Mat&& frame) {
    if (frame.empty()) return;
    cv::Mat copy = std::move(frame);
    // Worked out before locking, so that mutex_ is not held during searchedTargets().
    std::vector<bool> wanted = wantedTargets();
    std::string mismatch;
    {
        std::lock_guard lock(mutex_);
        // Compared with the last size so that the warning comes once per change, not once per
        // frame. For example, a 1280x720 calibration and 640x480 frames scale by 0.5 and 0.667, a
        // ratio 25% off where 1% is allowed.
        if (copy.size() != sizeSeen_) {
            sizeSeen_ = copy.size();
            // A calibration of another aspect (another crop of the sensor) says nothing of this one.
            if (calibration_ && !calibration_->intrinsicsFor(sizeSeen_)) {
                mismatch = "the camera calibration of " + calibration_->camera + " is for " + std::to_string(calibration_->imageSize.width) +
                           "x" + std::to_string(calibration_->imageSize.height) + " pictures, not " + std::to_string(sizeSeen_.width) +
                           "x" + std::to_string(sizeSeen_.height) + "; the tracker assumes its view instead";
            }
        }
        searched_ = std::move(wanted);
        // Overwrites a frame still waiting, yet submitted_ counts both.
        pending_ = std::move(copy);
        ++submitted_;
    }
    wake_.notify_one();
    if (!mismatch.empty()) log_.warning(mismatch);
}

std::vector<bool> CameraTracker::wantedTargets() const {
    const std::vector<std::string> searched = searchedTargets();
    std::vector<bool> wanted(targets_.size(), false);
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        wanted[i] = std::find(searched.begin(), searched.end(), targets_[i].name) != searched.end();
    }
    return wanted;
}

void CameraTracker::update() {
#if ARBOOK_SINGLE_THREADED
    {
        // A unique_lock, because analyseOne() releases and retakes it.
        std::unique_lock lock(mutex_);
        if (!pending_.empty()) analyseOne(lock, analyzer_);
    }
#endif
    const std::vector<bool> wanted = wantedTargets();
    std::optional<Result> fresh;
    {
        // Held only to swap small values: the worker never holds it while analysing.
        std::lock_guard lock(mutex_);
        // Also applies to a frame still pending, which is then searched by the newest choice.
        searched_ = wanted;
        if (result_ && result_->frame > taken_) fresh = std::move(result_);
        // Moving out of an optional leaves it engaged, so it has to be emptied explicitly.
        result_.reset();
    }
    if (fresh) {
        taken_ = fresh->frame;
        lens_ = lensOf(fresh->intrinsics, fresh->size);
        if (fresh->estimate && !estimateLogged_) {
            estimateLogged_ = true;
            // The angle is 2 atan(width / 2f): a 640 pixel wide frame with a focal length of 554
            // pixels gives about 60 degrees.
            const double fov = 2 * std::atan(fresh->size.width / (2 * *fresh->estimate)) * 180 / CV_PI;
            log_.info("tracker: the camera's view is about " + std::to_string(static_cast<int>(std::lround(fov))) +
                      " degrees across, found from the pages followed; the poses move to it");
        }
        current_.clear();
        for (std::size_t i = 0; i < targets_.size() && i < fresh->statuses.size(); ++i) {
            current_[targets_[i].name] = {fresh->statuses[i], fresh->poses[i]};
        }
    }
    // A target switched off since the results were made reads NoPose at once.
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        if (!wanted[i]) current_.erase(targets_[i].name);
    }
    publish();
}

std::vector<double> CameraTracker::takeAnalysisSeconds() {
    std::lock_guard lock(mutex_);
    return std::exchange(analysisSeconds_, {});
}

void CameraTracker::waitIdle() {
    std::unique_lock lock(mutex_);
#if ARBOOK_SINGLE_THREADED
    if (!pending_.empty()) analyseOne(lock, analyzer_);
#endif
    // The wait releases mutex_ so the worker can finish. Without threads the condition holds
    // already, since the one pending frame was analysed just above.
    idle_.wait(lock, [&] { return analysed_ >= submitted_ && !busy_; });
}

TrackerStatus CameraTracker::status(std::string_view target) const {
    auto it = current_.find(target);
    return it == current_.end() ? TrackerStatus::NoPose : it->second.first;
}

std::optional<PagePose> CameraTracker::pagePose(std::string_view target) const {
    auto it = current_.find(target);
    return it == current_.end() ? std::nullopt : it->second.second;
}

std::optional<TargetPose> CameraTracker::pose(std::string_view target) const {
    const std::optional<PagePose> found = pagePose(target);
    if (!found) return std::nullopt;
    for (const DatasetTarget& t : targets_) {
        if (t.name != target) continue;
        // The page's height from its image's shape at the printed width.
        const double height = t.imageSize.width > 0 ? t.width * t.imageSize.height / t.imageSize.width : t.width;
        // For a width of 0.2 and an 800x1200 image the height is 0.2 * 1200 / 800 = 0.3; an image
        // without a width counts as square.
        return pageInCameraSpace(*found, t.width, height);
    }
    return std::nullopt;
}

void CameraTracker::run() {
    std::unique_ptr<FrameAnalyzer> analyzer;
    std::unique_lock lock(mutex_);
    for (;;) {
        // The condition is tested before sleeping, so a frame submitted during an analysis is
        // found although its notification woke nobody.
        wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        // Tested first: a frame still pending at shutdown is dropped.
        if (stopping_) return;
        analyseOne(lock, analyzer);
    }
}

void CameraTracker::analyseOne(std::unique_lock<std::mutex>& lock, std::unique_ptr<FrameAnalyzer>& analyzer) {
    cv::Mat frame = std::move(pending_);
    pending_ = cv::Mat();
    // The newest submission number, as pending_ holds the last frame. If 5, 6 and 7 arrive while 4
    // is analysed, only 7 is taken, under number 7.
    const std::uint64_t number = submitted_;
    // Copied because the main thread may change searched_ while the lock is released.
    const std::vector<bool> searched = searched_;
    const std::optional<CameraIntrinsics> fixed = fixedIntrinsicsFor(frame.size());
    // A new analyzer for a new dataset, and for pictures of another size when the intrinsics are
    // fixed per size (a calibration).
    if (!analyzer || &analyzer->dataset() != dataset_.get() || (calibration_ && frame.size() != analyzedSize_)) {
        analyzer = std::make_unique<FrameAnalyzer>(dataset_, fieldOfView_, fixed);
        // Refining is for an assumed focal length only. A calibration that does not fit this size
        // leaves `fixed` empty unless intrinsics were given, so it does not prevent refining.
        analyzer->enableSelfCalibration(selfCalibrating_ && !fixed);
        analyzedSize_ = frame.size();
    }
    busy_ = true;
    lock.unlock();

    const auto began = std::chrono::steady_clock::now();
    analyzer->process(frame, searched);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    Result r;
    r.frame = number;
    r.size = frame.size();
    r.intrinsics = analyzer->intrinsics();
    r.estimate = analyzer->selfCalibration().estimate();
    for (const TargetView& v : analyzer->views()) {
        r.statuses.push_back(v.status);
        r.poses.push_back(v.pose);
    }

    lock.lock();
    busy_ = false;
    // Advances even when the result is dropped below, so waitIdle() still returns.
    analysed_ = number;
    if (analysisSeconds_.size() >= 1000) analysisSeconds_.erase(analysisSeconds_.begin());
    analysisSeconds_.push_back(seconds);
    // Results of a dataset replaced meanwhile describe other targets: dropped.
    if (&analyzer->dataset() == dataset_.get()) result_ = std::move(r);
    idle_.notify_all();
}

CameraTracker& installCameraTracker(App& app) {
    // A second call returns the same tracker without reading the settings again or adding another
    // hook.
    if (auto* existing = dynamic_cast<CameraTracker*>(app.services().find<Tracker>())) return *existing;
    const Settings& s = app.settings();
    std::optional<CameraIntrinsics> k;
    // All four are needed; a partial set is ignored without a warning.
    if (s.find("tracker.fx") && s.find("tracker.fy") && s.find("tracker.cx") && s.find("tracker.cy")) {
        k = CameraIntrinsics{s.getNumber("tracker.fx", 0), s.getNumber("tracker.fy", 0), s.getNumber("tracker.cx", 0),
                             s.getNumber("tracker.cy", 0)};
        if (!k->valid()) {
            app.log().warning("tracker intrinsics tracker.fx/fy are not positive numbers; using the field of view");
            k.reset();
        }
    }
    auto& tracker = static_cast<CameraTracker&>(
        app.services().provide<Tracker>(std::make_unique<CameraTracker>(app.log(), s.getNumber("tracker.fov", 60), k)));
    tracker.enableSelfCalibration(s.getBool("tracker.selfCalibration", true));
    // Looked up each frame rather than captured: a later provide<Tracker> replaces this one.
    app.addPhaseHook(FramePhase::Events, [&app](double) {
        // The cast gives null when the service is another kind of tracker, and the hook then does
        // nothing.
        if (auto* t = dynamic_cast<CameraTracker*>(app.services().find<Tracker>())) t->update();
    });
    return tracker;
}

}  // namespace arbook
