#include "backends/opencv/CameraInput.h"

#include <algorithm>
#include <cstdio>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/CalibrationFile.h"
#include "backends/opencv/CameraTracker.h"
#include "backends/opencv/DatasetError.h"
#include "backends/opencv/PictureToFrame.h"
#include "backends/opencv/TargetDataset.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/RelativePath.h"

namespace arbook {

CameraInput::CameraInput(App& app, std::unique_ptr<FrameSource> source, CameraTracker& tracker,
                         const CameraInputOptions& options)
    : app_(app), tracker_(tracker), options_(options),
      reader_(std::make_unique<PictureReader>(std::move(source), options.lockstep, order_)) {}

void CameraInput::preferOrder(PixelOrder order) {
    if (order == order_) return;
    order_ = order;
    reader_->setOrder(order);
}

void CameraInput::beforeTrackerUpdate(double time) {
    if (!options_.lockstep) return;
    takePicture(time);
    tracker_.waitIdle();
}

void CameraInput::afterTrackerUpdate(double time) {
    if (!options_.lockstep) takePicture(time);
}

const std::vector<std::string>& CameraInput::missingCameraMessage() {
    static const std::vector<std::string> lines = {"No picture from the camera.",
                                                   "Check that it is plugged in and that no other program uses it."};
    return lines;
}

void CameraInput::blankTracker() {
    if (size_.area() > 0) tracker_.submitFrame(cv::Mat::zeros(size_, CV_8UC3));
}

void CameraInput::showMissingCamera(const std::string& why) {
    if (missing_) return;
    missing_ = true;
    app_.log().warning("camera " + reader_->name() + " " + why + ": no pages are tracked until it delivers again");
    // The message goes where the camera's picture is drawn, so the pupil sees why nothing is tracked.
    const cv::Size size = size_.area() > 0 ? size_ : cv::Size(640, 480);
    cv::Mat picture(size, CV_8UC3, cv::Scalar(48, 40, 32));
    const double scale = size.height / 480.0;
    const auto& lines = missingCameraMessage();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double fontScale = (i == 0 ? 1.0 : 0.6) * scale;
        int baseline = 0;
        const cv::Size text = cv::getTextSize(lines[i], cv::FONT_HERSHEY_SIMPLEX, fontScale, std::max(1, int(2 * scale)), &baseline);
        const cv::Point at((size.width - text.width) / 2, int(size.height / 2 + (double(i) * 44 - 10) * scale));
        cv::putText(picture, lines[i], at, cv::FONT_HERSHEY_SIMPLEX, fontScale, cv::Scalar(255, 255, 255),
                    std::max(1, int(2 * scale)), cv::LINE_AA);
    }
    storePicture(picture, frame_, order_);
    blankTracker();
}

void CameraInput::takePicture(double time) {
    if (finished_) return;
    if (!polled_) {
        polled_ = true;
        lastPictureTime_ = time;
    }
    cv::Mat picture;
    const PictureReader::Taken taken = reader_->take(time, picture, frame_);
    if (taken != PictureReader::Taken::Picture) {
        const bool camera = !reader_->pacedByAppClock();
        if (taken == PictureReader::Taken::Nothing) {
            // A camera that is open but sends nothing (taken by another program, stuck) is as good as gone.
            if (camera && time - lastPictureTime_ >= kStallSeconds) showMissingCamera("sends no pictures");
            return;
        }
        finished_ = true;
        if (camera) {
            // Unplugged: the pupil is told, rather than left with a frozen or black picture.
            showMissingCamera("stopped delivering pictures");
            return;
        }
        // The end of a video file: the picture goes away.
        app_.log().info("camera input " + reader_->name() + " has ended");
        frame_.width = frame_.height = 0;
        frame_.rgba.clear();
        ++frame_.serial;
        blankTracker();
        return;
    }
    lastPictureTime_ = time;
    if (missing_) {
        missing_ = false;
        app_.log().info("camera " + reader_->name() + " delivers pictures again");
    }
    // The reader has put the picture into the feed's frame already, converted for drawing.
    ++frame_.serial;
    size_ = picture.size();
    tracker_.submitFrame(std::move(picture));
    ++taken_;
}

namespace {

// Where the dataset `base` (relative, from the settings) is read from, or empty with a log line when
// the path is refused.
std::string datasetLocation(App& app, const std::string& base) {
    // The list comes from the book's settings: a path climbing out of its folder is refused.
    if (auto* folders = app.services().find<DataFolders>()) {
        if (folders->persistentFileExists(base + ".xml") && folders->persistentFileExists(base + ".dat")) {
            return folders->persistentPath(base).path.string();
        }
    }
    const ResolvedPath inBook = resolveInside(app.settings().get("book.dir", "."), base);
    if (!inBook.ok()) {
        app.log().error("tracker dataset refused: " + inBook.error);
        return {};
    }
    return inBook.path.string();
}

std::string oneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The tracker's intrinsics from the camera's saved calibration, when there is one; says which
// intrinsics the tracker uses either way.
void useSavedCalibration(App& app, CameraTracker& tracker, const std::string& device, const std::filesystem::path& folder) {
    const std::string identity = cameraIdentity(device);
    const std::filesystem::path file = folder / calibrationFileName(identity);
    std::string error;
    if (const std::optional<CameraCalibration> c = loadCalibration(file, error)) {
        tracker.useCalibration(*c);
        app.log().info("camera intrinsics from the calibration " + file.string() + ": focal length " + oneDecimal(c->intrinsics.fx) +
                       " px, a " + oneDecimal(c->horizontalFov()) + " degree view across " + std::to_string(c->imageSize.width) + "x" +
                       std::to_string(c->imageSize.height) + " pictures");
        return;
    }
    if (!error.empty()) app.log().warning(error);
    const Settings& s = app.settings();
    const bool given = s.find("tracker.fx") && s.find("tracker.fy") && s.find("tracker.cx") && s.find("tracker.cy");
    std::string how = given ? "from the settings tracker.fx, tracker.fy, tracker.cx, tracker.cy"
                            : "assumed: a " + oneDecimal(s.getNumber("tracker.fov", 60)) + " degree view across (tracker.fov)";
    if (!given && s.getBool("tracker.selfCalibration", true)) how += ", refined from the pages followed";
    app.log().info("camera intrinsics " + how + "; no calibration of " + identity + " at " + file.string() +
                   " (`arbook camera calibrate` makes one)");
}

}  // namespace

CameraInput* installCameraInput(App& app, const std::string& device, const CameraInputOptions& options, std::string& error) {
    std::unique_ptr<FrameSource> source = openFrameSource(device, error, options.loopVideo);
    if (!source) return nullptr;
    CameraInput& input = installCameraInput(app, std::move(source), options);
    // A device or file has an identity, so it can have a saved calibration; pictures handed over by
    // a page do not.
    if (!options.calibrationFolder.empty()) useSavedCalibration(app, installCameraTracker(app), device, options.calibrationFolder);
    return &input;
}

CameraInput& installCameraInput(App& app, std::unique_ptr<FrameSource> source, const CameraInputOptions& options) {
    // The hook before the tracker's own update is added first: hooks of a phase run in the order added.
    app.addPhaseHook(FramePhase::Events, [&app](double) {
        if (auto* input = dynamic_cast<CameraInput*>(app.services().find<CameraFeed>())) input->beforeTrackerUpdate(app.time());
    });
    CameraTracker& tracker = installCameraTracker(app);
    auto input = std::make_unique<CameraInput>(app, std::move(source), tracker, options);
    for (const std::string& base : trackerDatasetBases(app.settings().get("tracker.files"))) {
        const std::string location = datasetLocation(app, base);
        if (location.empty()) continue;
        try {
            const TargetDataset dataset = TargetDataset::load(location);
            tracker.addDataset(dataset);
            app.log().info("tracker dataset " + location + ": " + std::to_string(dataset.targets().size()) + " target(s)");
        } catch (const DatasetError& e) {
            app.log().error(std::string("tracker dataset not loaded: ") + e.what() + "; its targets are not tracked");
        }
    }
    CameraInput& installed = static_cast<CameraInput&>(app.services().provide<CameraFeed>(std::move(input)));
    app.addPhaseHook(FramePhase::Events, [&app](double) {
        if (auto* in = dynamic_cast<CameraInput*>(app.services().find<CameraFeed>())) in->afterTrackerUpdate(app.time());
    });
    return installed;
}

}  // namespace arbook
