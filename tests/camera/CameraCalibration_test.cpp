// `arbook camera calibrate` on generated chessboard videos whose camera is known, the saved file and
// its use by the camera input of a run.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <opencv2/calib3d.hpp>
#include <sstream>

#include "CameraCommand.h"
#include "backends/opencv/CalibrationFile.h"
#include "backends/opencv/CameraInput.h"
#include "backends/opencv/CameraTracker.h"
#include "camera/CameraTestFiles.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "tools/camera/Chessboard.h"

namespace arbook {
namespace {

using testing::ScratchFolder;

// The 4:3 shape matters to the run test: 320x240 is this picture at half scale, while 640x360 has
// another aspect.
const cv::Size kFrame(640, 480);
// Counts the corners where squares meet, not the squares, and has to agree with the default "9x6"
// of calibrate().
const cv::Size kInner(9, 6);
constexpr double kSquareMm = 25;
// The true camera: a 60 degree view across, principal point a little off the centre.
const double kFocal = kFrame.width / 2.0 / std::tan(30 * CV_PI / 180);
// kFocal is 320 / tan 30 degrees, about 554.3 px. The principal point lies 3.5 px right of and 4
// px above the centre (320, 240), so a result that merely took the centre would miss the 3 px
// tolerance of the first test.
const cv::Matx33d kCamera(kFocal, 0, 323.5, 0, kFocal, 236.0, 0, 0, 1);

// The turns act about fixed axes, x first, then y, then z. The centre is where the board's middle
// ends up after them, so turning a board leaves its middle in place.
struct Pose {
    double rx, ry, rz;  // degrees about the camera's x, y, z
    cv::Vec3d centre;   // the board's middle in the camera, millimetres
};

// The board seen from several sides, near and far, as a user would show it.
const std::vector<Pose> kVaried = {
    {0, 0, 0, {0, 0, 500}},        {25, 0, 0, {0, 0, 520}},       {-25, 0, 0, {20, 0, 480}},    {0, 30, 0, {0, 10, 500}},
    {0, -30, 0, {-20, 0, 520}},    {20, 20, 10, {30, 20, 560}},   {-20, 25, -10, {-30, -20, 540}}, {30, -20, 5, {0, 30, 600}},
    {-30, -25, 15, {40, -20, 580}}, {15, -35, -20, {-40, 10, 620}}, {35, 15, 25, {0, 0, 450}},    {-15, 35, -25, {10, -10, 470}},
    {10, 10, 45, {0, 0, 520}},     {-35, -10, 30, {-20, 20, 560}},
};

// Draws one picture of the board through kCamera. A pose places the board's middle, while the
// drawing takes the position of the first inner corner, so the pose is converted on the way.
cv::Mat viewOf(const Pose& p) {
    // cv::Rodrigues reads a vector whose direction is the axis and whose length is the angle in
    // radians, hence a unit axis times the converted degrees.
    const auto rotation = [](cv::Vec3d axis, double deg) {
        cv::Matx33d r;
        cv::Rodrigues(axis * (deg * CV_PI / 180), r);
        return r;
    };
    // The rightmost factor acts first; another order would change the views of poses turned about
    // more than one axis.
    const cv::Matx33d r = rotation({0, 0, 1}, p.rz) * rotation({0, 1, 0}, p.ry) * rotation({1, 0, 0}, p.rx);
    cv::Vec3d rvec;
    // The same function works the other way here, from the combined matrix back to a single
    // rotation vector.
    cv::Rodrigues(r, rvec);
    // The board's middle, from its first inner corner.
    const cv::Vec3d middle((kInner.width - 1) * kSquareMm / 2, (kInner.height - 1) * kSquareMm / 2, 0);
    // A board point X lands at r * X + t, so t = centre - r * middle puts the middle exactly on
    // the centre. The middle is (100, 62.5, 0) mm, so an unturned board at (0, 0, 500) gets t =
    // (-100, -62.5, 500).
    return tools::viewOfChessboard(kInner, kSquareMm, kCamera, rvec, p.centre - r * middle, kFrame);
}

// A video holding each pose for `repeat` frames.
std::filesystem::path boardVideo(const ScratchFolder& folder, const std::string& name, const std::vector<Pose>& poses, int repeat) {
    std::vector<cv::Mat> views;
    for (const Pose& p : poses) views.push_back(viewOf(p));
    const auto file = folder / name;
    // Frame i shows pose i / repeat: with repeat 2, frames 0 and 1 show pose 0, and the 14 varied
    // poses give 28 frames. A failed write fails the test, but the path is still returned.
    EXPECT_TRUE(testing::writeVideo(file, kFrame, 10, static_cast<int>(views.size()) * repeat,
                                    [&](int i) { return views[static_cast<std::size_t>(i / repeat)]; }));
    return file;
}

struct Outcome {
    int code;
    std::string out, err;
};

// Runs the command in-process and catches what it prints. Calibrations go into the test's own
// scratch folder, so the tests share no saved files.
Outcome calibrate(const ScratchFolder& folder, const std::filesystem::path& video, const std::string& board = "9x6") {
    CameraCalibrateOptions o;
    o.camera = video.string();
    o.board = board;
    o.squareMm = kSquareMm;
    // Fewer than the 14 varied poses, which is why the first test expects exactly 12 views in the
    // saved file.
    o.frames = 12;
    o.folder = folder / "cameras";
    std::ostringstream out, err;
    const int code = calibrateCamera(o, out, err);
    return {code, out.str(), err.str()};
}

TEST(CameraCalibrationTest, AGeneratedBoardVideoGivesTheTrueFocalLength) {
    ScratchFolder folder("calibrate");
    const auto video = boardVideo(folder, "board.avi", kVaried, 2);
    const Outcome r = calibrate(folder, video);
    // Stops on failure and shows the command's own error, since the checks below need the saved
    // file.
    ASSERT_EQ(r.code, 0) << r.err;
    std::cout << r.out;
    EXPECT_NE(r.out.find("RMS reprojection error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("degrees across"), std::string::npos) << r.out;
    std::string error;
    const auto saved = loadCalibration(folder / "cameras" / "board.avi.yml", error);
    ASSERT_TRUE(saved) << error;
    // Within 1% of the true focal length, and the principal point within 3 px, through JPEG frames.
    EXPECT_NEAR(saved->intrinsics.fx, kFocal, 0.01 * kFocal);
    EXPECT_NEAR(saved->intrinsics.fy, kFocal, 0.01 * kFocal);
    EXPECT_NEAR(saved->intrinsics.cx, kCamera(0, 2), 3.0);
    EXPECT_NEAR(saved->intrinsics.cy, kCamera(1, 2), 3.0);
    EXPECT_LT(saved->rmsPx, 0.5);
    EXPECT_EQ(saved->views, 12);
    EXPECT_EQ(saved->imageSize, kFrame);
    EXPECT_EQ(saved->camera, "board.avi");
}

// Every case must end with code 1, a message holding the given text, and no calibration file under
// the name that video would get.
TEST(CameraCalibrationTest, BadInputFailsNamingWhatWasWrongAndSavesNothing) {
    ScratchFolder folder("calibrate-bad");
    const auto noBoard = folder / "page.avi";
    const cv::Mat page = testing::makeTexturedPage(640, 480, 3);
    // Ten frames without a board, the number the first expected message repeats.
    ASSERT_TRUE(testing::writeVideo(noBoard, kFrame, 10, 10, [&](int) { return page; }));
    // Twelve frames but only three poses: a pose held for four frames counts as one view.
    const auto fewViews = boardVideo(folder, "few.avi", {kVaried[1], kVaried[3], kVaried[5]}, 4);
    // The board only ever square to the camera: near and far, left and right, the focal length and
    // the distance trade against each other.
    const auto square = boardVideo(folder, "square.avi",
                                   {{0, 0, 0, {0, 0, 450}}, {0, 0, 0, {60, 30, 500}}, {0, 0, 0, {-60, -30, 550}}, {0, 0, 0, {50, -40, 600}},
                                    {0, 0, 0, {-50, 40, 480}}, {0, 0, 0, {0, 50, 650}}, {0, 0, 5, {-40, 0, 520}}},
                                   2);
    // This video suits a 9x6 board, so its failure below comes from asking for 7x5.
    const auto good = boardVideo(folder, "good.avi", kVaried, 1);
    // This file exists but cannot be decoded, whereas none.mp4 below is never created.
    std::ofstream(folder / "text.mp4") << "not a video";
    struct Case {
        std::filesystem::path video;
        std::string board, message;
    };
    const Case cases[] = {
        {noBoard, "9x6", "no chessboard of 9x6 inner corners was found in 10 picture(s)"},
        {good, "7x5", "no chessboard of 7x5 inner corners"},
        {fewViews, "9x6", "too few views of the chessboard: 3 different view(s)"},
        {square, "9x6", "leaves the focal length undecided"},
        {folder / "text.mp4", "9x6", "cannot open video file"},
        {folder / "none.mp4", "9x6", "none.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video.filename().string() + " " + c.board);
        const Outcome r = calibrate(folder, c.video, c.board);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "cameras" / calibrationFileName(cameraIdentity(c.video.string()))));
    }
}

// Calibrates once, then again from a worse video of the same name, which maps to the same
// calibration file. The second run must fail without touching a byte of the first result.
TEST(CameraCalibrationTest, AFailedCalibrationLeavesTheEarlierOneWhole) {
    ScratchFolder folder("calibrate-keep");
    const auto video = boardVideo(folder, "board.avi", kVaried, 1);
    ASSERT_EQ(calibrate(folder, video).code, 0);
    const auto file = folder / "cameras" / "board.avi.yml";
    std::stringstream before;
    before << std::ifstream(file).rdbuf();
    // The same file name, now a video without enough views.
    std::filesystem::remove(video);
    // One pose gives a single view however many frames it fills. The returned path is the same as
    // `video`, so it is not kept.
    boardVideo(folder, "board.avi", {kVaried[2]}, 3);
    EXPECT_EQ(calibrate(folder, video).code, 1);
    std::stringstream after;
    after << std::ifstream(file).rdbuf();
    EXPECT_EQ(after.str(), before.str());
}

TEST(CameraCalibrationTest, FileNamesStayInsideTheFolder) {
    // Separators, spaces and colons become underscores and leading dots are dropped:
    // "../../etc/passwd" loses its first two dots, then each slash turns into "_". When nothing
    // remains, as for ".." or "", the name falls back to "camera".
    const std::pair<std::string, std::string> cases[] = {
        {"board.mp4", "board.mp4.yml"},
        {"video0 HD Pro Webcam C920", "video0_HD_Pro_Webcam_C920.yml"},
        {"../../etc/passwd", "_.._etc_passwd.yml"},
        {"..", "camera.yml"},
        {"", "camera.yml"},
        {".hidden", "hidden.yml"},
        {"a/b\\c:d", "a_b_c_d.yml"},
    };
    for (const auto& [identity, name] : cases) {
        EXPECT_EQ(calibrationFileName(identity), name) << identity;
        // A separator left in the name would make the parent something other than /cal.
        const std::filesystem::path p = std::filesystem::path("/cal") / calibrationFileName(identity);
        EXPECT_EQ(p.parent_path(), "/cal") << identity;
    }
    // Long identities are cut: 104 leaves 100 characters before the four of ".yml".
    EXPECT_LE(calibrationFileName(std::string(500, 'x')).size(), 104u);
    // A file is known by its name, wherever it lies; a camera by its device.
    EXPECT_EQ(cameraIdentity("/some/where/board.mp4"), "board.mp4");
    // rfind(text, 0) == 0 tests for a prefix. A bare number and its device path must both start
    // with "video7"; what follows is left open.
    EXPECT_EQ(cameraIdentity("7").rfind("video7", 0), 0u);
    EXPECT_EQ(cameraIdentity("/dev/video7").rfind("video7", 0), 0u);
}

TEST(CameraCalibrationTest, ABrokenCalibrationFileIsReportedNotUsed) {
    ScratchFolder folder("calibrate-broken");
    std::string error;
    // A missing file gives no calibration but leaves the error empty, which sets it apart from a
    // file that exists and cannot be used.
    EXPECT_FALSE(loadCalibration(folder / "none.yml", error));
    EXPECT_TRUE(error.empty()) << error;
    // Readable YAML that lacks the matrix, so the error has to name the missing key.
    std::ofstream(folder / "junk.yml") << "%YAML:1.0\ncamera: x\nimage_width: 640\n";
    EXPECT_FALSE(loadCalibration(folder / "junk.yml", error));
    EXPECT_NE(error.find("camera_matrix"), std::string::npos) << error;
    // The error still holds the text about junk.yml, so finding garbage.yml in it shows that this
    // call wrote its own.
    std::ofstream(folder / "garbage.yml") << "{{{{ not yaml";
    EXPECT_FALSE(loadCalibration(folder / "garbage.yml", error));
    EXPECT_NE(error.find("garbage.yml"), std::string::npos) << error;
}

TEST(CameraCalibrationTest, TheRunOnThatCameraTakesTheSavedIntrinsics) {
    ScratchFolder folder("calibrate-run");
    const auto video = boardVideo(folder, "board.avi", kVaried, 1);
    ASSERT_EQ(calibrate(folder, video).code, 0);
    std::string error;
    const auto saved = loadCalibration(folder / "cameras" / "board.avi.yml", error);
    ASSERT_TRUE(saved) << error;

    App app;
    std::ostringstream log;
    // Has to come before the install, which logs where the intrinsics came from.
    app.log().echoTo(&log);
    CameraInputOptions options;
    options.lockstep = true;
    options.calibrationFolder = folder / "cameras";
    ASSERT_TRUE(installCameraInput(app, video.string(), options, error)) << error;
    EXPECT_NE(log.str().find("camera intrinsics from the calibration " + (folder / "cameras" / "board.avi.yml").string()),
              std::string::npos)
        << log.str();
    // The service is registered as a Tracker; the cast reaches the camera tracker's own
    // intrinsicsFor() and lens().
    auto* tracker = dynamic_cast<CameraTracker*>(app.services().find<Tracker>());
    ASSERT_TRUE(tracker);
    const CameraIntrinsics k = tracker->intrinsicsFor(kFrame);
    // Exact equality fits here because both sides come from the same saved file, not from the true
    // camera.
    EXPECT_DOUBLE_EQ(k.fx, saved->intrinsics.fx);
    EXPECT_DOUBLE_EQ(k.cy, saved->intrinsics.cy);
    // The same camera sending half-size pictures: the same lens, scaled.
    EXPECT_DOUBLE_EQ(tracker->intrinsicsFor({320, 240}).fx, saved->intrinsics.fx / 2);
    // Pictures of another aspect are another crop of the sensor: the assumed view instead.
    EXPECT_DOUBLE_EQ(tracker->intrinsicsFor({640, 360}).fx, CameraIntrinsics::fromFieldOfView({640, 360}, 60).fx);
    // The tracker's lens, once a picture is analysed, is the calibrated one.
    app.tick(0.05);
    // The two ticks cover 0.1 s, one frame period of this 10 fps video.
    app.tick(0.05);
    ASSERT_TRUE(tracker->lens());
    EXPECT_DOUBLE_EQ(tracker->lens()->fx, saved->intrinsics.fx);
    EXPECT_DOUBLE_EQ(tracker->lens()->fy, saved->intrinsics.fy);
}

// A missing calibration must not stop the install: it succeeds, and the log names both the assumed
// view and the camera that has no calibration.
TEST(CameraCalibrationTest, WithoutACalibrationTheRunSaysItAssumesTheView) {
    ScratchFolder folder("calibrate-none");
    const auto video = boardVideo(folder, "other.avi", {kVaried[0]}, 2);
    App app;
    std::ostringstream log;
    app.log().echoTo(&log);
    CameraInputOptions options;
    // Nothing in this test creates this folder, so no calibration can be found in it.
    options.calibrationFolder = folder / "cameras";
    std::string error;
    ASSERT_TRUE(installCameraInput(app, video.string(), options, error)) << error;
    EXPECT_NE(log.str().find("camera intrinsics assumed: a 60.0 degree view across"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("no calibration of other.avi"), std::string::npos) << log.str();
}

}  // namespace
}  // namespace arbook
