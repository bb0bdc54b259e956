#pragma once
// The camera tracker's input in the app: pictures from a camera or a video file go to the
// CameraTracker and, as RGBA, to the renderer (the CameraFeed service); the tracker publishes the
// statuses and poses, and the image targets place their nodes (ImageTarget). docs/camera.md describes
// the whole path.
//
// The source is read, and each picture converted for drawing, on a PictureReader's thread. Per frame,
// in FramePhase::Events: the tracker takes its newest results and publishes them; then the newest
// ready picture is handed to the tracker and the feed. In lock-step mode (runs under the virtual
// clock) the picture due is handed over first (waited for when it is not ready) and its analysis
// waited for, so that every run of a video file gives the same statuses and poses on the same
// frames; an interactive run never waits.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/opencv/FrameSource.h"
#include "backends/opencv/PictureReader.h"
#include "platform/tracker/CameraFeed.h"
#include "platform/tracker/TrackerFiles.h"

namespace arbook {

class App;
class CameraTracker;

struct CameraInputOptions {
    // Wait for the tracker's analysis of each picture inside the frame that takes it (virtual-clock
    // runs only: it holds the frame loop for the analysis).
    bool lockstep = false;
    // A video file starts again at its end instead of ending the input.
    bool loopVideo = false;
    // The folder of saved camera calibrations (`arbook camera calibrate`): the camera's calibration
    // there, when there is one, gives the tracker's intrinsics. Empty: none is looked for.
    std::filesystem::path calibrationFolder{};
};

class CameraInput : public CameraFeed {
public:
    // Feeds `source`'s pictures to `tracker` (which must outlive this) in `app`'s frames.
    CameraInput(App& app, std::unique_ptr<FrameSource> source, CameraTracker& tracker, const CameraInputOptions& options);

    const PixelFrame& latestFrame() const override { return frame_; }
    void preferOrder(PixelOrder order) override;

    // The Events-phase work before the tracker's update (lock-step: take the picture, wait for its analysis).
    void beforeTrackerUpdate(double time);
    // The Events-phase work after it: (not lock-step) the next picture.
    void afterTrackerUpdate(double time);

    // Pictures handed to the tracker so far.
    std::uint64_t picturesTaken() const { return taken_; }
    // True once the source has ended and the tracker has been shown that nothing is in view.
    bool finished() const { return finished_; }
    // True while a camera delivers no pictures (it ended, or none came for kStallSeconds): the feed
    // then shows the pupil a message instead of the camera's picture.
    bool cameraMissing() const { return missing_; }

    // App time without a picture from a camera after which it counts as no longer delivering.
    static constexpr double kStallSeconds = 3.0;
    // The message the feed shows while the camera delivers nothing, a line per entry.
    static const std::vector<std::string>& missingCameraMessage();

private:
    // Takes the source's newest picture, if any, to the tracker and the feed.
    void takePicture(double time);
    // The camera delivers nothing: one log line, the message on the feed, the pages lost.
    void showMissingCamera(const std::string& why);
    // The tracker is shown an empty picture, so every page it followed is lost rather than kept.
    void blankTracker();

    App& app_;
    CameraTracker& tracker_;
    CameraInputOptions options_;
    PixelOrder order_ = PixelOrder::Rgba;
    std::unique_ptr<PictureReader> reader_;
    PixelFrame frame_;
    cv::Size size_;  // of the last picture
    std::uint64_t taken_ = 0;
    bool finished_ = false;
    bool missing_ = false;
    double lastPictureTime_ = 0;  // app time of the last picture (or of the first poll)
    bool polled_ = false;
};

// Makes `device` (a camera number, a /dev/video path or a video file) the tracker's input: installs
// the CameraTracker as the app's Tracker (replacing the scripted one), loads the datasets of
// "tracker.files" (each from the persistent data folder when start-up copied both of its files there,
// else from the book folder "book.dir"; a bad dataset is logged and skipped), takes the intrinsics
// from the camera's saved calibration when there is one (logging which intrinsics are used), and provides the
// CameraInput as the CameraFeed service. Nullptr, with `error` naming the device, when it cannot be
// opened. Call once, before the scene is loaded.
CameraInput* installCameraInput(App& app, const std::string& device, const CameraInputOptions& options, std::string& error);
// The same with a source already opened (the browser's camera).
CameraInput& installCameraInput(App& app, std::unique_ptr<FrameSource> source, const CameraInputOptions& options);

}  // namespace arbook
