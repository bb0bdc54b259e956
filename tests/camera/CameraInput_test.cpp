#include "backends/opencv/CameraInput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/CameraTracker.h"
#include "backends/opencv/DatasetBuilder.h"
#include "backends/sim/storage/SimDataFolders.h"
#include "camera/CameraTestFiles.h"
#include "platform/App.h"
#include "platform/Book.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/Node.h"
#include "platform/physics/Camera.h"
#include "platform/tracker/ImageTarget.h"

namespace arbook {
namespace {

using testing::ScratchFolder;

constexpr double kWidth = 0.2;                    // printed page width, metres
const cv::Vec3d kPageCentre(0.04, -0.02, 0.45);   // right of and above the picture's centre (OpenCV axes)
constexpr int kFps = 10;

struct Recorder : TrackerStatusListener {
    std::vector<TrackerStatus> seen;
    void onStatusChanged(TrackerStatus, TrackerStatus current) override { seen.push_back(current); }
};

bool found(TrackerStatus s) { return s == TrackerStatus::Detected || s == TrackerStatus::Tracked || s == TrackerStatus::ExtendedTracked; }

// A tiny book: one dataset of two pages, and a 3-second video in which the first page is held in view
// from 0.5 s to 2 s.
class CameraRunTest : public ::testing::Test {
protected:
    CameraRunTest() : book("book") {
        const cv::Mat pageA = testing::makeTexturedPage(300, 400, 5), pageB = testing::makeTexturedPage(300, 400, 9);
        std::filesystem::create_directories(book / "TrackerData");
        buildDataset({{"pageA", kWidth, "a.png", pageA}, {"pageB", kWidth, "b.png", pageB}}, (book / "TrackerData/Tiny").string());
        const cv::Size size(640, 480);
        const cv::Mat empty(size, CV_8UC3, cv::Scalar(90, 100, 110));
        const cv::Mat view = testing::viewOfPage(pageA, kWidth, kPageCentre, size, 60);
        videoOk = testing::writeVideo(book / "camera.avi", size, kFps, 3 * kFps,
                                      [&](int i) { return i >= kFps / 2 && i < 2 * kFps ? view : empty; });
        app.settings().set("book.dir", book.path().string());
        app.settings().set("tracker.files", "TrackerData/Tiny.dat, TrackerData/Tiny.xml");
        writeBook();
    }

    // book.json and its AR scene: a marker camera on a moved and turned rig, a lock camera, the two
    // pages' marker nodes.
    void writeBook() {
        std::ofstream(book / "book.json") << R"({ "name": "tiny", "firstScene": "AR", "scenes": { "AR": "ar.json" },
            "settings": { "tracker.files": "TrackerData/Tiny.dat,TrackerData/Tiny.xml" } })";
        std::ofstream(book / "ar.json") << R"({ "nodes": [
            { "name": "Rig", "position": [1, 2, 3], "rotation": [10, 90, 0], "children": [
                { "name": "MarkerCamera", "components": [ { "type": "Camera", "cullingMask": 1 } ] } ] },
            { "name": "LockCamera", "position": [0, 0, -110],
              "components": [ { "type": "Camera", "cullingMask": 256, "depth": 1 } ] },
            { "name": "PageA", "components": [ { "type": "ImageTarget", "targetName": "pageA", "arCamera": "@Rig/MarkerCamera" } ] },
            { "name": "PageB", "position": [5, 5, 5], "components": [ { "type": "ImageTarget", "targetName": "pageB", "arCamera": "@Rig/MarkerCamera" } ] }
        ] })";
    }

    CameraInput* install(const std::string& device, bool lockstep = true) {
        std::string error;
        CameraInput* input = installCameraInput(app, device, CameraInputOptions{lockstep}, error);
        EXPECT_TRUE(input) << error;
        return input;
    }

    ScratchFolder book;
    bool videoOk = false;
    App app;
};

TEST_F(CameraRunTest, ThePageIsFoundPlacedInFrontOfTheCameraAndLost) {
    ASSERT_TRUE(videoOk);
    // A headless run of the book, as `arbook run BOOK --camera FILE` makes it.
    App run;
    std::vector<std::string> errors;
    auto opened = Book::open(book.path(), errors);
    ASSERT_TRUE(opened) << (errors.empty() ? "" : errors.front());
    opened->applySettings(run.settings());
    std::string error;
    CameraInput* input = installCameraInput(run, (book / "camera.avi").string(), CameraInputOptions{true}, error);
    ASSERT_TRUE(input) << error;
    auto* tracker = dynamic_cast<CameraTracker*>(run.services().find<Tracker>());
    ASSERT_TRUE(tracker);
    EXPECT_EQ(tracker->targetNames(), (std::vector<std::string>{"pageA", "pageB"}));
    run.setSceneSource(std::make_unique<BookSceneSource>(*opened));
    ASSERT_TRUE(run.loadScene("AR"));

    Node& eye = *run.findPath("Rig/MarkerCamera");
    Camera& camera = *eye.getComponent<Camera>();
    Camera& lockCamera = *run.findPath("LockCamera")->getComponent<Camera>();
    Node& marker = *run.findPath("PageA");
    Node& other = *run.findPath("PageB");
    auto& target = *marker.getComponent<ImageTarget>();
    Recorder recorder;
    target.registerListener(recorder);

    std::vector<Vec3> placed;  // the marker in the camera's frame while the page is found
    for (int i = 0; i < 200 && !input->finished(); ++i) {
        run.tick(1.0 / 60);
        if (found(target.status())) placed.push_back(eye.inverseTransformPoint(marker.position()));
    }
    run.tick(1.0 / 60);
    ASSERT_TRUE(input->finished());
    EXPECT_EQ(input->picturesTaken(), 3u * kFps);

    ASSERT_GE(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen.front(), TrackerStatus::NoPose);  // the answer to the registration
    const auto first = std::find_if(recorder.seen.begin(), recorder.seen.end(), found);
    ASSERT_NE(first, recorder.seen.end());
    EXPECT_EQ(*first, TrackerStatus::Detected);
    EXPECT_NE(std::find(first, recorder.seen.end(), TrackerStatus::Tracked), recorder.seen.end());
    EXPECT_EQ(recorder.seen.back(), TrackerStatus::NoPose);
    EXPECT_EQ(target.status(), TrackerStatus::NoPose);

    // In page widths, our camera axes (+Z forward, +Y up, +X right): right of centre is +x, above is +y.
    ASSERT_GT(placed.size(), 10u);
    const Vec3 held = placed[placed.size() / 2];
    EXPECT_NEAR(held.x, kPageCentre[0] / kWidth, 0.05);
    EXPECT_NEAR(held.y, -kPageCentre[1] / kWidth, 0.05);
    EXPECT_NEAR(held.z, kPageCentre[2] / kWidth, 0.25);
    // Square to the camera: the marker's +Y (out of the page) faces the camera, its +Z (the page's top
    // edge) is up the picture and its +X to the right.
    EXPECT_LT(glm::dot(marker.up(), camera.viewDirection()), -0.98f);
    EXPECT_GT(glm::dot(marker.forward(), camera.screenUp()), 0.98f);
    EXPECT_GT(glm::dot(marker.right(), camera.screenRight()), 0.98f);
    // After the loss the node stays where it was last placed; the other page was never seen.
    EXPECT_NEAR(glm::length(eye.inverseTransformPoint(marker.position()) - placed.back()), 0, 1e-4);
    EXPECT_EQ(other.position(), Vec3(5, 5, 5));

    // The marker camera's view matches the tracker's: 60 degrees across a 4:3 picture, whose whole
    // height the portrait screen shows.
    EXPECT_NEAR(camera.fieldOfView, 46.83, 0.05);
    EXPECT_FLOAT_EQ(lockCamera.fieldOfView, 60);
    // The feed had the camera picture, and lost it at the end of the file.
    auto* feed = run.services().find<CameraFeed>();
    ASSERT_EQ(feed, input);
    EXPECT_TRUE(feed->latestFrame().empty());
}

TEST_F(CameraRunTest, TheFeedCarriesEachPictureAsRgba) {
    ASSERT_TRUE(videoOk);
    // In lock-step, so that each frame has the picture due at its time however fast the reader is.
    CameraInput* input = install((book / "camera.avi").string(), true);
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->latestFrame().empty());
    app.tick(1.0 / 60);
    const PixelFrame& frame = input->latestFrame();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    ASSERT_EQ(frame.rgba.size(), 640u * 480 * 4);
    // The empty table is BGR (90, 100, 110): red 110 first, opaque.
    EXPECT_NEAR(frame.rgba[0], 110, 6);
    EXPECT_NEAR(frame.rgba[2], 90, 6);
    EXPECT_EQ(frame.rgba[3], 255);
    const std::uint64_t serial = frame.serial;
    app.tick(1.0 / 60);  // 1/30 s: still the first picture of a 10 fps video
    EXPECT_EQ(input->latestFrame().serial, serial);
    for (int i = 0; i < 6; ++i) app.tick(1.0 / 60);
    EXPECT_GT(input->latestFrame().serial, serial);
}

TEST_F(CameraRunTest, DatasetsComeFromThePersistentCopyWhenBothFilesAreThere) {
    ASSERT_TRUE(videoOk);
    ScratchFolder data("data");
    // The persistent copy holds another dataset under the same name: one page, "copied".
    std::filesystem::create_directories(data / "TrackerData");
    buildDataset({{"copied", kWidth, "c.png", testing::makeTexturedPage(300, 400, 11)}}, (data / "TrackerData/Tiny").string());
    auto folders = std::make_unique<SimDataFolders>(book.path(), data.path());
    app.services().provide<DataFolders>(std::move(folders));
    ASSERT_TRUE(install((book / "camera.avi").string()));
    auto* tracker = dynamic_cast<CameraTracker*>(app.services().find<Tracker>());
    EXPECT_EQ(tracker->targetNames(), (std::vector<std::string>{"copied"}));
}

TEST_F(CameraRunTest, BadOrRefusedDatasetsAreLoggedAndSkipped) {
    ASSERT_TRUE(videoOk);
    std::filesystem::create_directories(book / "Broken");
    std::filesystem::copy_file(book / "TrackerData/Tiny.xml", book / "Broken/B.xml");
    std::ofstream(book / "Broken/B.dat") << "ARBKTDAT short";
    app.settings().set("tracker.files", "Broken/B.dat,Broken/B.xml,../outside.dat,TrackerData/Tiny.dat,TrackerData/Tiny.xml");
    ASSERT_TRUE(install((book / "camera.avi").string()));
    auto* tracker = dynamic_cast<CameraTracker*>(app.services().find<Tracker>());
    EXPECT_EQ(tracker->targetNames(), (std::vector<std::string>{"pageA", "pageB"}));
    std::vector<std::string> errors;
    for (const LogLine& line : app.log().lines()) {
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("B.dat"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("../outside"), std::string::npos) << errors[1];
}

TEST_F(CameraRunTest, AnUnopenableFileInstallsNothing) {
    std::string error;
    EXPECT_EQ(installCameraInput(app, (book / "none.mp4").string(), {}, error), nullptr);
    EXPECT_NE(error.find("none.mp4"), std::string::npos);
    EXPECT_EQ(app.services().find<CameraFeed>(), nullptr);
    EXPECT_EQ(app.services().find<Tracker>(), nullptr);
}

// A camera driven by the test: it delivers a picture when told, and can be unplugged.
struct ScriptedCamera : FrameSource {
    cv::Mat next;
    bool gone = false;
    std::string device = "/dev/video7";
    cv::Mat poll(double) override { return std::exchange(next, cv::Mat()); }
    bool ended() const override { return gone; }
    bool pacedByAppClock() const override { return false; }
    const std::string& name() const override { return device; }
};

std::size_t linesWith(App& app, const std::string& text) {
    std::size_t n = 0;
    for (const LogLine& line : app.log().lines()) n += line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Whether the feed shows the missing-camera message: a dark picture with light text in it.
bool showsMessage(const PixelFrame& frame) {
    if (frame.empty()) return false;
    const cv::Mat rgba(frame.height, frame.width, CV_8UC4, const_cast<std::uint8_t*>(frame.rgba.data()));
    cv::Mat grey;
    cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
    return cv::countNonZero(grey > 200) > 200 && cv::mean(grey)[0] < 80;
}

TEST_F(CameraRunTest, ACameraThatStopsSendingShowsAMessageAndLogsOnce) {
    CameraTracker& tracker = installCameraTracker(app);
    auto owned = std::make_unique<ScriptedCamera>();
    ScriptedCamera& camera = *owned;
    CameraInput input(app, std::move(owned), tracker, {});
    const cv::Mat table(480, 640, CV_8UC3, cv::Scalar(90, 100, 110));
    const std::string stopped = "camera /dev/video7 sends no pictures";

    camera.next = table;
    input.afterTrackerUpdate(0.0);
    EXPECT_FALSE(input.cameraMissing());
    EXPECT_FALSE(showsMessage(input.latestFrame()));
    // Pictures late by less than the stall time are a slow camera, not a missing one.
    input.afterTrackerUpdate(CameraInput::kStallSeconds - 0.5);
    EXPECT_FALSE(input.cameraMissing());
    // Then nothing for longer: the message, one log line however long it lasts.
    for (double t = CameraInput::kStallSeconds; t < 10; t += 0.5) input.afterTrackerUpdate(t);
    EXPECT_TRUE(input.cameraMissing());
    EXPECT_TRUE(showsMessage(input.latestFrame()));
    EXPECT_EQ(input.latestFrame().width, 640);
    EXPECT_EQ(linesWith(app, stopped), 1u);
    // Pictures again: the message goes.
    camera.next = table;
    input.afterTrackerUpdate(10.0);
    EXPECT_FALSE(input.cameraMissing());
    EXPECT_FALSE(showsMessage(input.latestFrame()));
    EXPECT_EQ(linesWith(app, "camera /dev/video7 delivers pictures again"), 1u);
    // Unplugged: the input ends with the message and its own line.
    camera.gone = true;
    input.afterTrackerUpdate(10.1);
    input.afterTrackerUpdate(20.0);
    EXPECT_TRUE(input.finished());
    EXPECT_TRUE(input.cameraMissing());
    EXPECT_TRUE(showsMessage(input.latestFrame()));
    EXPECT_EQ(linesWith(app, "camera /dev/video7 stopped delivering pictures"), 1u);
    EXPECT_EQ(linesWith(app, stopped), 1u);
}

TEST_F(CameraRunTest, ACameraThatNeverSendsAPictureShowsTheMessage) {
    CameraTracker& tracker = installCameraTracker(app);
    CameraInput input(app, std::make_unique<ScriptedCamera>(), tracker, {});
    input.afterTrackerUpdate(5.0);  // the first poll starts the wait
    input.afterTrackerUpdate(5.0 + CameraInput::kStallSeconds - 0.1);
    EXPECT_FALSE(input.cameraMissing());
    input.afterTrackerUpdate(5.0 + CameraInput::kStallSeconds);
    EXPECT_TRUE(input.cameraMissing());
    EXPECT_TRUE(showsMessage(input.latestFrame()));
}

TEST_F(CameraRunTest, AVideoLoopsWhenAskedAndTheInputGoesOn) {
    ASSERT_TRUE(videoOk);
    std::string error;
    // In lock-step, so that every picture due is taken however fast the reader is.
    CameraInput* input = installCameraInput(app, (book / "camera.avi").string(), CameraInputOptions{true, true}, error);
    ASSERT_TRUE(input) << error;
    // Ten seconds of a three-second video.
    for (int i = 0; i < 600; ++i) app.tick(1.0 / 60);
    EXPECT_FALSE(input->finished());
    EXPECT_FALSE(input->latestFrame().empty());
    EXPECT_GE(input->picturesTaken(), 9u * kFps);
    EXPECT_EQ(linesWith(app, "has ended"), 0u);
}

TEST(TrackerDatasetBasesTest, PairsOfFilesGiveOneBaseEach) {
    EXPECT_EQ(trackerDatasetBases("QCAR/Book1.dat, QCAR/Book1.xml,QCAR/Book2.dat , QCAR/Book2.xml"),
              (std::vector<std::string>{"QCAR/Book1", "QCAR/Book2"}));
    EXPECT_EQ(trackerDatasetBases("only.xml"), (std::vector<std::string>{"only"}));
    EXPECT_TRUE(trackerDatasetBases("").empty());
    EXPECT_TRUE(trackerDatasetBases("notes.txt, ,").empty());
}

}  // namespace
}  // namespace arbook
