/*
 * Checks the FFmpeg video backend, its streams and the VideoPlayer component on top of them, using
 * small videos written into the scratch folder. Two things move separately: the app clock sets a
 * stream's position, while a background decoder delivers pictures in real time. Tests therefore
 * tick the clock by a known step, then settle with steps of 0 until the picture due has arrived,
 * and only then look at its pixels or serial. Failures take the same route: the decoder finds
 * them, and a later tick logs them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <thread>

#include "DesktopMediaFixture.h"
#include "backends/ffmpeg/FfmpegLimits.h"
#include "platform/media/VideoPlayer.h"

using namespace arbook;
using namespace arbook::testing;

namespace {

// The colour of the current frame's middle pixel.
Rgb middle(const VideoStream& s) {
    const PixelFrame* f = s.currentFrame();
    // No picture yet reads as black, so a test that must tell the two apart checks currentFrame
    // itself.
    if (!f) return {0, 0, 0};
    // Four bytes a pixel, rows without padding: for 64x48 the middle is pixel 24 * 64 + 32 = 1568,
    // at byte 6272.
    const std::size_t i = (static_cast<std::size_t>(f->height / 2) * f->width + f->width / 2) * 4;
    return {f->rgba[i], f->rgba[i + 1], f->rgba[i + 2]};
}

// Within the loss of MPEG-4 coding and the YUV round trip.
::testing::AssertionResult near(Rgb got, Rgb want) {
    // Each channel may be off by up to 16 on its own: 200 against 216 passes, 217 does not.
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(got[c]) - int(want[c])) > 16)
            return ::testing::AssertionFailure()
                   << "got " << int(got[0]) << "," << int(got[1]) << "," << int(got[2]) << " want "
                   << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
    }
    return ::testing::AssertionSuccess();
}

class FfmpegVideoTest : public DesktopMediaFixture {
protected:
    // The base constructor has already made the folder, so each test starts with a fresh clip.mp4:
    // 64x48, 3 s long, a picture every 0.1 s, each with a colour found by its number.
    FfmpegVideoTest() { writeVideo(dir / "clip.mp4", VideoSpec{}); }

    // An opened stream of clip.mp4 that can play.
    FfmpegVideoStream& openReady() {
        std::string error;
        // The member owns the stream and the caller gets a reference, which dies with the next
        // openReady or a reset of the member.
        stream = video->open(dir / "clip.mp4", error);
        EXPECT_TRUE(stream) << error;
        auto& s = static_cast<FfmpegVideoStream&>(*stream);
        EXPECT_TRUE(settle([&] { return s.canPlay(); }));
        return s;
    }
    // Lets the decoder deliver the picture due at the current position.
    ::testing::AssertionResult showsPictureAt(FfmpegVideoStream& s, double pts) {
        // The time compared is that of the picture, not the position: at 2.05 s the picture due is
        // the one from 2.0 s. Settling does not move the clock, so the target stays put.
        if (settle([&] { return std::abs(s.framePosition() - pts) < 1e-6; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the picture shown is at " << s.framePosition() << " s, "
                                             << s.queuedPictures() << " decoded ahead";
    }

    // Declared in the derived class, so it is destroyed before the fixture's app and the backend
    // that opened it.
    std::unique_ptr<VideoStream> stream;
};

TEST_F(FfmpegVideoTest, OpensAndAdvancesWithTheAppClock) {
    auto& s = openReady();
    EXPECT_DOUBLE_EQ(s.length(), 3.0);
    ASSERT_TRUE(showsPictureAt(s, 0.0));
    EXPECT_TRUE(near(middle(s), secondColour(0)));
    ASSERT_NE(s.currentFrame(), nullptr);
    EXPECT_EQ(s.currentFrame()->width, 64);
    EXPECT_EQ(s.currentFrame()->height, 48);
    const auto firstSerial = s.currentFrame()->serial;

    s.play();
    EXPECT_TRUE(s.isPlaying());
    // 12 * 0.125 = 1.5 s, where picture 15 is due.
    for (int i = 0; i < 12; ++i) app.tick(0.125);
    EXPECT_DOUBLE_EQ(s.position(), 1.5);
    ASSERT_TRUE(showsPictureAt(s, 1.5));
    EXPECT_TRUE(near(middle(s), secondColour(15)));
    EXPECT_GT(s.currentFrame()->serial, firstSerial);
}

TEST_F(FfmpegVideoTest, PauseHoldsThePicture) {
    auto& s = openReady();
    s.play();
    app.tick(0.5);
    s.pause();
    ASSERT_TRUE(showsPictureAt(s, 0.5));
    // The serial is read only after the due picture has arrived; one delivered late would
    // otherwise change it and look like a pause that failed.
    const auto serial = s.currentFrame()->serial;
    for (int i = 0; i < 8; ++i) app.tick(0.25);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.position(), 0.5);
    EXPECT_EQ(s.currentFrame()->serial, serial);
}

TEST_F(FfmpegVideoTest, SeekShowsThePictureThereForwardAndBack) {
    auto& s = openReady();
    // 2.05 s lies between the keyframes at 2.0 and 3.0; 1.55 s after the one at 1.0.
    struct Case {
        // The offset asked for, the time of the last picture at or before it, and that picture's
        // number. A negative offset is held to 0.
        double to, pts;
        int frame;
    } cases[] = {{2.05, 2.0, 20}, {1.55, 1.5, 15}, {0.3, 0.3, 3}, {2.95, 2.9, 29}, {-1, 0.0, 0}};
    // One stream serves all cases, so their order matters: forward to 2.05, back twice, forward to
    // 2.95, back to the start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        s.seek(c.to);
        EXPECT_DOUBLE_EQ(s.position(), std::max(c.to, 0.0));
        ASSERT_TRUE(showsPictureAt(s, c.pts));
        EXPECT_TRUE(near(middle(s), secondColour(c.frame)));
    }
}

TEST_F(FfmpegVideoTest, TheEndHoldsTheLastPictureAndPlayStartsOver) {
    auto& s = openReady();
    s.seek(2.5);
    s.play();
    // 2.5 + 1.0 passes the end, so the position is held to 3.0, while the last picture stays the
    // one that began at 2.9.
    app.tick(1.0);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.position(), 3.0);
    ASSERT_TRUE(showsPictureAt(s, 2.9));
    EXPECT_TRUE(near(middle(s), secondColour(29)));
    app.tick(0.5);
    EXPECT_DOUBLE_EQ(s.position(), 3.0);

    s.play();
    // Play at the end rewinds at once, before any tick.
    EXPECT_DOUBLE_EQ(s.position(), 0.0);
    ASSERT_TRUE(showsPictureAt(s, 0.0));
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(FfmpegVideoTest, LoopGoesBackToTheStart) {
    auto& s = openReady();
    s.setLoop(true);
    s.seek(2.5);
    s.play();
    ASSERT_TRUE(showsPictureAt(s, 2.5));
    // 2.5 + 0.75 = 3.25 wraps to 0.25, where picture 2, from 0.2 s, is due.
    app.tick(0.75);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.position(), 0.25);
    ASSERT_TRUE(showsPictureAt(s, 0.2));
    EXPECT_TRUE(near(middle(s), secondColour(2)));
}

// The player's own promises hold on the real backend: autoPlay starts once the video can play, and
// deactivating the node holds it where it is until activation.
TEST_F(FfmpegVideoTest, APlayerStartsWhenItCanAndHoldsWhileInactive) {
    Node& node = app.createNode("tv");
    auto& player = node.addComponent<VideoPlayer>();
    player.path = "clip.mp4";
    player.autoPlay = true;
    app.tick(0);  // onStart opens it
    ASSERT_TRUE(player.isOpen());
    // Playing begins during ticks of 0, so the position is still 0 and the next tick lands exactly
    // on 0.5.
    ASSERT_TRUE(settle([&] { return player.isPlaying(); }));
    app.tick(0.5);
    EXPECT_DOUBLE_EQ(player.position(), 0.5);
    node.setActive(false);
    app.tick(0.5);
    EXPECT_DOUBLE_EQ(player.position(), 0.5);
    node.setActive(true);
    // Half a second passed while the node was inactive; going on from 0.5 to 0.75 shows that it
    // was not made up for.
    app.tick(0.25);
    EXPECT_DOUBLE_EQ(player.position(), 0.75);
    player.stop();
    app.tick(0.25);
    EXPECT_DOUBLE_EQ(player.position(), 0.0);
    // Stopping must also bring back the first picture, not just set the position to 0.
    EXPECT_TRUE(showsPictureAt(*static_cast<FfmpegVideoStream*>(player.stream()), 0.0));
}

TEST_F(FfmpegVideoTest, AMissingFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_EQ(video->open(dir / "nothing.mp4", error), nullptr);
    EXPECT_EQ(error, "file not found");

    auto& player = app.createNode("tv").addComponent<VideoPlayer>();
    // The player reports the same failure by returning false, and it logs the file's name, since
    // the backend's error text does not contain it.
    EXPECT_FALSE(player.open(MediaLocation::StreamingAssets, "nothing.mp4", true));
    EXPECT_TRUE(app.log().contains("nothing.mp4", LogLevel::Error));
    EXPECT_FALSE(player.isOpen());
}

TEST_F(FfmpegVideoTest, ACorruptFileIsAnErrorNamingItAndNeverPlays) {
    const auto good = readBytes(dir / "clip.mp4");
    std::vector<char> garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    struct Case {
        const char* name;
        std::vector<char> bytes;
    } cases[] = {
        {"garbage.mp4", garbage},
        {"truncated.mp4", std::vector<char>(good.begin(), good.begin() + static_cast<long>(good.size() / 3))},
        {"empty.mp4", {}},
    };
    // Opened before the broken files and left running, to show that one stream's failure does not
    // reach another.
    auto& other = app.createNode("other").addComponent<VideoPlayer>();
    other.path = "clip.mp4";
    ASSERT_TRUE(other.openConfigured(true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / c.name, c.bytes);
        auto& player = app.createNode(c.name).addComponent<VideoPlayer>();
        const auto from = app.log().nextSeq();
        // The file exists: the player opens it, and the decoder finds out in the background.
        ASSERT_TRUE(player.open(MediaLocation::StreamingAssets, c.name, true));
        auto* s = static_cast<FfmpegVideoStream*>(player.stream());
        ASSERT_TRUE(settle([&] { return s->failed(); }));
        // The decoder may fail between settle's last tick and its check, so one more tick is
        // needed for the message to be in the log.
        app.tick(0);
        EXPECT_TRUE(
            app.log().contains(std::string("video \"") + (dir / c.name).string(), LogLevel::Error, from));
        for (int i = 0; i < 5; ++i) app.tick(0.1);
        EXPECT_FALSE(player.canPlay());
        EXPECT_FALSE(player.isPlaying());
        EXPECT_EQ(s->currentFrame(), nullptr);
    }
    // The rest plays on.
    EXPECT_TRUE(settle([&] { return other.canPlay(); }));
    app.tick(0.5);
    // Only compared with 0, because the ticks in the loop may already have moved this player,
    // depending on when it became ready.
    EXPECT_GT(other.position(), 0.0);
}

TEST_F(FfmpegVideoTest, APictureBeyondTheSizeLimitIsRefused) {
    VideoSpec big;
    // 4096 + 16 = 4112, just over the limit on one side; the small height shows that the side
    // counts, not the area.
    big.width = FfmpegLimits::kMaxPictureSide + 16;
    big.height = 16;
    big.frames = 2;
    writeVideo(dir / "wide.mp4", big);
    std::string error;
    auto s = video->open(dir / "wide.mp4", error);
    // Opening succeeds, as the picture size is judged in the background.
    ASSERT_TRUE(s);
    auto& fs = static_cast<FfmpegVideoStream&>(*s);
    // The phase hook logs the failure, naming the file and the size.
    ASSERT_TRUE(settle([&] { return fs.failed(); }));
    app.tick(0);
    EXPECT_TRUE(
        app.log().contains((dir / "wide.mp4").string() + "\" has a picture of 4112x16", LogLevel::Error));
    std::string message;
    // The tick above has already taken the error to log it, so none is left to take.
    EXPECT_FALSE(fs.takeError(message));  // once only
    EXPECT_FALSE(fs.canPlay());
}

TEST(FfmpegLimitsTest, PictureSizes) {
    // 4096 itself is allowed, 4097 on either side is not, nor are zero and negative sides. The
    // last case has an area of 2^60, which would wrap to 0 in 32-bit arithmetic and pass a
    // careless area check.
    struct Case {
        int w, h;
        bool ok;
    } cases[] = {{1, 1, true},      {320, 240, true}, {4096, 4096, true}, {4097, 16, false},
                 {16, 4097, false}, {0, 10, false},   {-5, 10, false},    {1 << 30, 1 << 30, false}};
    for (const auto& c : cases) EXPECT_EQ(pictureSizeAllowed(c.w, c.h), c.ok) << c.w << "x" << c.h;
}

// A file that is slow to come (a pipe with nothing written yet): open returns at once and frames
// go on while the decoder waits; the video plays once the bytes arrive.
TEST_F(FfmpegVideoTest, TheFrameLoopNeverWaitsForTheDecoder) {
    // A transport stream can be decoded from front to back, which a pipe requires, as it cannot be
    // sought in.
    writeVideo(dir / "clip.ts", VideoSpec{});
    const auto bytes = readBytes(dir / "clip.ts");
    const auto pipe = dir / "slow.ts";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string error;
    // Opening a pipe for reading blocks until someone opens it for writing, so this returns only
    // because the reading is left to another thread.
    auto s = video->open(pipe, error);
    ASSERT_TRUE(s) << error;
    auto& fs = static_cast<FfmpegVideoStream&>(*s);
    s->play();
    // Half a second of frames passes with play already asked for, yet the position must stay at 0
    // until the video can play.
    for (int i = 0; i < 30; ++i) app.tick(1.0 / 60);
    EXPECT_FALSE(s->canPlay());
    EXPECT_FALSE(fs.failed());
    EXPECT_EQ(s->currentFrame(), nullptr);
    EXPECT_DOUBLE_EQ(s->position(), 0.0);

    // Writing needs its own thread: a pipe holds little, so the write blocks until the decoder has
    // read, while this thread has to go on ticking.
    std::thread writer([&] {
        std::ofstream out(pipe, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
    // EXPECT, not ASSERT: returning here would destroy a thread that was not joined, which ends
    // the whole program.
    EXPECT_TRUE(settle([&] { return s->canPlay(); }));
    writer.join();
    EXPECT_TRUE(s->isPlaying());
    app.tick(0.5);
    EXPECT_TRUE(settle([&] { return fs.framePosition() >= 0.4; }));
}

TEST_F(FfmpegVideoTest, ClosedStreamsThreadsAreJoined) {
    for (int i = 0; i < 3; ++i) {
        openReady();
        stream.reset();
    }
    // A closed stream's thread may take a while to finish, so the count is given time to fall to 0
    // instead of being checked right after the reset.
    EXPECT_TRUE(settle([&] { return video->retiredThreads() == 0; }));
    EXPECT_TRUE(video->streams().empty());
}

}  // namespace
