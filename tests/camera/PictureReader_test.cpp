#include "backends/opencv/PictureReader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <variant>

#include "backends/opencv/PictureToFrame.h"
#include "backends/opencv/VideoFileFrameSource.h"
#include "camera/CameraTestFiles.h"

namespace arbook {
namespace {

using testing::ScratchFolder;

// Frame i of the test video is flat, green 20 * i + 10 (which tells the frame), with red and blue
// apart so that a swap of the two would show.
cv::Mat countFrame(int i) { return cv::Mat(48, 64, CV_8UC3, cv::Scalar(200 - 10 * i, 20 * i + 10, 30 + 5 * i)); }
int bgrPictureNumber(const cv::Mat& frame) { return static_cast<int>(std::lround((cv::mean(frame)[1] - 10) / 20)); }

constexpr int kNothing = -1, kEnded = -2;

// The bytes `bgr` must be shown as in `order`.
std::vector<std::uint8_t> converted(const cv::Mat& bgr, PixelOrder order) {
    std::vector<std::uint8_t> bytes;
    convertPicture(bgr, order, bytes);
    return bytes;
}

class PictureReaderTest : public ::testing::Test {
protected:
    PictureReaderTest() : dir("reader") { ok = testing::writeVideo(dir / "count.avi", {64, 48}, 10, 10, countFrame); }
    std::unique_ptr<VideoFileFrameSource> open() {
        std::string error;
        auto source = VideoFileFrameSource::open((dir / "count.avi").string(), error);
        EXPECT_TRUE(source) << error;
        return source;
    }
    ScratchFolder dir;
    bool ok = false;
};

// In lock-step each frame gets exactly what polling the file itself at that time gives, the end
// included, whatever the clock: the pictures read ahead are those due, or are replaced when the
// clock has passed them. Every picture comes whole, its bytes the converted source picture.
TEST_F(PictureReaderTest, InLockStepEachFrameGetsWhatPollingTheFileGivesAtItsTime) {
    ASSERT_TRUE(ok);
    struct Clock {
        const char* name;
        std::vector<double> times;
        PixelOrder order;
    };
    const auto steady = [](double dt) {
        std::vector<double> times;
        for (int i = 0; i * dt < 1.3; ++i) times.push_back(i * dt);
        return times;
    };
    const std::vector<Clock> clocks = {
        {"60 Hz", steady(1.0 / 60), PixelOrder::OpaqueBgra},
        {"25 Hz", steady(1.0 / 25), PixelOrder::Rgba},
        {"every 0.35 s, skipping frames", steady(0.35), PixelOrder::OpaqueBgra},
        {"uneven", {0.0, 0.01, 0.3, 0.31, 0.75, 0.95, 0.99, 1.0, 1.2}, PixelOrder::Rgba},
    };
    for (const Clock& clock : clocks) {
        auto direct = open();
        ASSERT_TRUE(direct);
        PictureReader reader(open(), true, clock.order);
        std::vector<int> expected, got;
        PixelFrame shown;
        for (double t : clock.times) {
            const cv::Mat picture = direct->poll(t);
            expected.push_back(!picture.empty() ? bgrPictureNumber(picture) : direct->ended() ? kEnded : kNothing);
            cv::Mat bgr;
            switch (reader.take(t, bgr, shown)) {
            case PictureReader::Taken::Picture:
                got.push_back(bgrPictureNumber(bgr));
                EXPECT_EQ(shown.width, 64);
                EXPECT_EQ(shown.height, 48);
                EXPECT_EQ(shown.order, clock.order);
                EXPECT_EQ(shown.rgba, converted(bgr, clock.order)) << clock.name << ", t=" << t;
                break;
            case PictureReader::Taken::Nothing: got.push_back(kNothing); break;
            case PictureReader::Taken::Ended: got.push_back(kEnded); break;
            }
        }
        EXPECT_EQ(got, expected) << clock.name;
        EXPECT_EQ(got.back(), kEnded) << clock.name;
    }
}

// The bytes a frame holds are its own: the reader writes later pictures into other buffers.
TEST_F(PictureReaderTest, APictureTakenStaysUnchangedWhileLaterOnesAreRead) {
    ASSERT_TRUE(ok);
    PictureReader reader(open(), true, PixelOrder::OpaqueBgra);
    PixelFrame first, later;
    cv::Mat bgr;
    ASSERT_EQ(reader.take(0.0, bgr, first), PictureReader::Taken::Picture);
    const std::vector<std::uint8_t> firstBytes = converted(bgr, PixelOrder::OpaqueBgra);
    ASSERT_EQ(first.rgba, firstBytes);
    EXPECT_NEAR(first.rgba[0], 200, 6);  // blue first (as the video keeps it), then green and red, opaque
    EXPECT_NEAR(first.rgba[2], 30, 6);
    EXPECT_EQ(first.rgba[3], 255);
    int taken = 0;
    for (int i = 1; i <= 12; ++i) {
        if (reader.take(i / 10.0, bgr, later) != PictureReader::Taken::Picture) continue;
        ++taken;
        EXPECT_EQ(bgrPictureNumber(bgr), i);
        EXPECT_EQ(later.rgba, converted(bgr, PixelOrder::OpaqueBgra)) << "frame " << i;
        EXPECT_EQ(first.rgba, firstBytes) << "after frame " << i;
    }
    EXPECT_EQ(taken, 9);
}

// A file source whose poll() waits until the test lets it go on, as a slow decoder would.
struct HeldSource : FrameSource {
    std::unique_ptr<FrameSource> inner;
    std::mutex mutex;
    std::condition_variable released;
    bool held = true;

    explicit HeldSource(std::unique_ptr<FrameSource> source) : inner(std::move(source)) {}
    void release() {
        std::lock_guard lock(mutex);
        held = false;
        released.notify_all();
    }
    cv::Mat poll(double time) override {
        std::unique_lock lock(mutex);
        released.wait(lock, [this] { return !held; });
        lock.unlock();
        return inner->poll(time);
    }
    std::optional<double> nextPictureTime() const override { return inner->nextPictureTime(); }
    bool ended() const override { return inner->ended(); }
    bool pacedByAppClock() const override { return true; }
    const std::string& name() const override { return inner->name(); }
};

#if !ARBOOK_SINGLE_THREADED
// Without waiting, a frame never waits for the reader: a picture not read yet is simply not there.
// A frame takes the newest picture that is ready; one that comes late is followed by the one due by
// then, and the frames in between are never handed out.
TEST_F(PictureReaderTest, WithoutWaitingAFrameNeverWaitsAndTakesTheNewestReadyPicture) {
    ASSERT_TRUE(ok);
    auto owned = std::make_unique<HeldSource>(open());
    HeldSource& source = *owned;
    PictureReader reader(std::move(owned), false);
    PixelFrame shown;
    cv::Mat bgr;
    EXPECT_EQ(reader.take(0.0, bgr, shown), PictureReader::Taken::Nothing);  // the reader is held in its poll
    EXPECT_TRUE(shown.rgba.empty());
    source.release();
    reader.waitIdle();
    ASSERT_EQ(reader.take(0.55, bgr, shown), PictureReader::Taken::Picture);
    EXPECT_EQ(bgrPictureNumber(bgr), 0);  // read ahead for 0 s, late
    reader.waitIdle();
    ASSERT_EQ(reader.take(0.56, bgr, shown), PictureReader::Taken::Picture);
    EXPECT_EQ(bgrPictureNumber(bgr), 5);  // the one due at 0.55 s: 1 to 4 passed unseen
    EXPECT_EQ(shown.rgba, converted(bgr, PixelOrder::Rgba));
    reader.waitIdle();
    EXPECT_EQ(reader.take(0.58, bgr, shown), PictureReader::Taken::Nothing);  // 6 is read, due at 0.6 s
    ASSERT_EQ(reader.take(0.6, bgr, shown), PictureReader::Taken::Picture);
    EXPECT_EQ(bgrPictureNumber(bgr), 6);
}
#endif

// A camera driven by the test; it records the times it is polled at.
struct TestCamera : FrameSource {
    mutable std::mutex mutex;
    cv::Mat next;
    bool gone = false, broken = false;
    std::vector<double> polls;
    std::string device = "/dev/video9";

    void deliver(cv::Mat picture) {
        std::lock_guard lock(mutex);
        next = std::move(picture);
    }
    cv::Mat poll(double time) override {
        std::lock_guard lock(mutex);
        polls.push_back(time);
        if (broken) throw std::runtime_error("the device broke");
        return std::exchange(next, cv::Mat());
    }
    bool ended() const override {
        std::lock_guard lock(mutex);
        return gone;
    }
    bool pacedByAppClock() const override { return false; }
    const std::string& name() const override { return device; }
};

// A camera is polled once for each frame that asks, at that frame's time, and the frame takes the
// answer; an unplugged camera ends the reading, and so does one that throws.
TEST(PictureReaderCameraTest, EachFrameTakesTheAnswerToItsOwnPoll) {
    for (const bool throws : {false, true}) {
        auto owned = std::make_unique<TestCamera>();
        TestCamera& camera = *owned;
        PictureReader reader(std::move(owned), false, PixelOrder::OpaqueBgra);
        PixelFrame shown;
        cv::Mat bgr;
        const cv::Mat table(480, 640, CV_8UC3, cv::Scalar(90, 100, 110));
        camera.deliver(table.clone());
        ASSERT_EQ(reader.take(1.0, bgr, shown), PictureReader::Taken::Picture);
        EXPECT_EQ(shown.width, 640);
        EXPECT_EQ(shown.rgba, converted(table, PixelOrder::OpaqueBgra));
        EXPECT_EQ(reader.take(1.1, bgr, shown), PictureReader::Taken::Nothing);
        EXPECT_EQ(reader.take(1.1, bgr, shown), PictureReader::Taken::Nothing);  // asked once for that time
        {
            std::lock_guard lock(camera.mutex);
            (throws ? camera.broken : camera.gone) = true;
        }
        EXPECT_EQ(reader.take(1.2, bgr, shown), PictureReader::Taken::Ended);
        EXPECT_EQ(reader.take(1.3, bgr, shown), PictureReader::Taken::Ended);
        std::lock_guard lock(camera.mutex);
        EXPECT_EQ(camera.polls, (std::vector<double>{1.0, 1.1, 1.2})) << (throws ? "throwing" : "unplugged");
    }
}

}  // namespace
}  // namespace arbook
