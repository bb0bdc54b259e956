#include "backends/opencv/FrameSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "backends/opencv/VideoFileFrameSource.h"
#include "camera/CameraTestFiles.h"

namespace arbook {
namespace {

using testing::ScratchFolder;

// Frame i of the test video is a flat grey of 20 * i + 10: its mean tells which frame came.
int frameNumber(const cv::Mat& frame) { return static_cast<int>(std::lround((cv::mean(frame)[0] - 10) / 20)); }

class VideoFileFrameSourceTest : public ::testing::Test {
protected:
    VideoFileFrameSourceTest() : dir("frames") {
        ok = testing::writeVideo(dir / "count.avi", {64, 48}, 10, 10,
                                 [](int i) { return cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(20 * i + 10)); });
    }
    ScratchFolder dir;
    bool ok = false;
};

TEST_F(VideoFileFrameSourceTest, FramesFollowTheAppClockAndTheSourceEnds) {
    ASSERT_TRUE(ok);
    std::string error;
    auto source = VideoFileFrameSource::open((dir / "count.avi").string(), error);
    ASSERT_TRUE(source) << error;
    EXPECT_DOUBLE_EQ(source->fps(), 10);
    EXPECT_TRUE(source->pacedByAppClock());

    // (app time, frame expected or -1 for nothing new)
    const std::vector<std::pair<double, int>> steps = {
        {0.0, 0}, {0.05, -1}, {0.1, 1}, {0.1999, -1}, {0.2, 2}, {0.55, 5},  // frames 3 and 4 passed unseen
        {0.9, 9}, {0.95, -1},
    };
    for (const auto& [time, expected] : steps) {
        const cv::Mat frame = source->poll(time);
        if (expected < 0) {
            EXPECT_TRUE(frame.empty()) << "t=" << time;
        } else {
            ASSERT_FALSE(frame.empty()) << "t=" << time;
            EXPECT_EQ(frameNumber(frame), expected) << "t=" << time;
            EXPECT_EQ(frame.type(), CV_8UC3);
        }
        EXPECT_FALSE(source->ended()) << "t=" << time;
    }
    EXPECT_TRUE(source->poll(1.0).empty());
    EXPECT_TRUE(source->ended());
    EXPECT_TRUE(source->poll(5.0).empty());
}

TEST_F(VideoFileFrameSourceTest, TheSameTimesGiveTheSameFrames) {
    ASSERT_TRUE(ok);
    std::string error;
    // One run ticks at 60 Hz, the other at 25 Hz: each frame that both see is the same picture.
    std::vector<int> fast, slow;
    for (auto [dt, seen] : {std::pair{1.0 / 60, &fast}, std::pair{1.0 / 25, &slow}}) {
        auto source = VideoFileFrameSource::open((dir / "count.avi").string(), error);
        ASSERT_TRUE(source) << error;
        for (double t = 0; !source->ended(); t += dt) {
            const cv::Mat frame = source->poll(t);
            if (!frame.empty()) seen->push_back(frameNumber(frame));
        }
    }
    EXPECT_EQ(fast, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(slow.front(), 0);
    EXPECT_EQ(slow.back(), 9);
    EXPECT_TRUE(std::is_sorted(slow.begin(), slow.end()));
}

// The time the source gives for its next frame is exactly the first at which poll() hands it out:
// one step of the double earlier gives nothing. After the end there is none.
TEST_F(VideoFileFrameSourceTest, TheNextPictureTimeIsTheFirstTimeThatFrameIsHandedOut) {
    ASSERT_TRUE(ok);
    std::string error;
    auto source = VideoFileFrameSource::open((dir / "count.avi").string(), error);
    ASSERT_TRUE(source) << error;
    for (int frame = 0; frame < 10; ++frame) {
        const std::optional<double> next = source->nextPictureTime();
        ASSERT_TRUE(next) << "frame " << frame;
        EXPECT_NEAR(*next, frame / 10.0, 1e-6) << "frame " << frame;
        if (*next > 0) {
            EXPECT_TRUE(source->poll(std::nextafter(*next, 0.0)).empty()) << "frame " << frame;
        }
        const cv::Mat picture = source->poll(*next);
        ASSERT_FALSE(picture.empty()) << "frame " << frame;
        EXPECT_EQ(frameNumber(picture), frame);
    }
    // The time a next frame would have been due finds the end.
    ASSERT_TRUE(source->nextPictureTime());
    EXPECT_TRUE(source->poll(*source->nextPictureTime()).empty());
    EXPECT_TRUE(source->ended());
    EXPECT_FALSE(source->nextPictureTime());
}

TEST_F(VideoFileFrameSourceTest, ALoopingSourceStartsAgainAtTheEndAndNeverEnds) {
    ASSERT_TRUE(ok);
    std::string error;
    auto source = VideoFileFrameSource::open((dir / "count.avi").string(), error, true);
    ASSERT_TRUE(source) << error;
    // (app time, frame of the file expected): the clock runs on over the loops, 1 s per pass.
    const std::vector<std::pair<double, int>> steps = {
        {0.0, 0}, {0.9, 9}, {1.0, 0}, {1.35, 3}, {2.95, 9}, {3.05, 0},
    };
    for (const auto& [time, expected] : steps) {
        const cv::Mat frame = source->poll(time);
        ASSERT_FALSE(frame.empty()) << "t=" << time;
        EXPECT_EQ(frameNumber(frame), expected) << "t=" << time;
        EXPECT_FALSE(source->ended()) << "t=" << time;
    }
    EXPECT_EQ(source->loops(), 3);
    EXPECT_EQ(source->frameIndex(), 30);
    // No frame is handed out twice for one time.
    EXPECT_TRUE(source->poll(3.05).empty());
}

TEST_F(VideoFileFrameSourceTest, ALoopingSourceWhoseFileIsGoneEndsInsteadOfSpinning) {
    ASSERT_TRUE(ok);
    std::string error;
    auto source = VideoFileFrameSource::open((dir / "count.avi").string(), error, true);
    ASSERT_TRUE(source) << error;
    ASSERT_FALSE(source->poll(0.5).empty());
    std::filesystem::remove(dir / "count.avi");
    // The open file still gives its remaining frames; at its end it cannot be opened again.
    EXPECT_FALSE(source->poll(0.9).empty());
    EXPECT_TRUE(source->poll(1.2).empty());
    EXPECT_TRUE(source->ended());
    EXPECT_EQ(source->loops(), 0);
}

TEST(FrameSourceTest, UnopenableDevicesAreErrorsNamingThem) {
    ScratchFolder dir("bad");
    std::ofstream(dir / "text.mp4") << "not a video";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(dir / "missing.mp4").string(), "cannot open video file " + (dir / "missing.mp4").string() + ": no such file"},
        {(dir / "text.mp4").string(), "cannot open video file " + (dir / "text.mp4").string()},
        {"/dev/video97", "cannot open camera /dev/video97"},
        {"97", "cannot open camera 97"},
        {"", "no camera or video file named"},
    };
    for (const auto& [device, message] : cases) {
        std::string error;
        EXPECT_EQ(openFrameSource(device, error), nullptr) << device;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(FrameSourceTest, CameraNamesAreNumbersOrVideoDevices) {
    EXPECT_TRUE(namesCamera("0"));
    EXPECT_TRUE(namesCamera("12"));
    EXPECT_TRUE(namesCamera("/dev/video2"));
    EXPECT_FALSE(namesCamera("0.mp4"));
    EXPECT_FALSE(namesCamera("media/camera.mp4"));
    EXPECT_FALSE(namesCamera(""));
}

}  // namespace
}  // namespace arbook
