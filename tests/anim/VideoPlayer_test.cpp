/*
 * Checks VideoPlayer against the simulated video backend, where loading is counted in frames and
 * the position moves with the ticks. The usual path is to open a file, wait until canPlay(), and
 * then play; a play() that comes too early is remembered until the video is ready. Settings
 * control the loading time and the default length, and tests that are not about loading set
 * "sim.video.loadFrames" to 0 so that the first tick already counts. Failed opens, missing
 * backends and node activation are covered as well.
 */
#include "platform/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "BookFixture.h"
#include "backends/sim/media/SimMedia.h"
#include "backends/sim/media/SimVideoBackend.h"

using namespace arbook;
using arbook::testing::BookFixture;

namespace {

// Exact in binary, so positions summed over frames can be compared without a tolerance.
constexpr double kVideoDt = 0.25;

class VideoPlayerTest : public BookFixture {
protected:
    // The content is never decoded; the file only has to exist for opening to succeed.
    VideoPlayerTest() {
        installSimMedia(app);
        write("video/intro.mp4", "not really a video");
    }
    // Valid only because installSimMedia has registered the simulated backend for this app.
    SimVideoBackend& sim() { return static_cast<SimVideoBackend&>(app.service<VideoBackend>()); }
    // Puts the player on the shared screen unless a test passes its own node, as the loading test
    // does for each case.
    VideoPlayer& make(Node* on = nullptr) {
        auto& v = (on ? *on : screen).addComponent<VideoPlayer>();
        v.path = "video/intro.mp4";
        return v;
    }
    // Ticks until the player can play, at most `limit` frames; returns the frames it took.
    int framesUntilPlayable(VideoPlayer& v, int limit = 20) {
        // The limit keeps a video that never becomes ready from hanging the test; 20 is then
        // returned and fails the caller's comparison.
        int frames = 0;
        while (!v.canPlay() && frames < limit) {
            tick(1, kVideoDt);
            ++frames;
        }
        return frames;
    }

    Node& screen = app.createNode("Screen");
};

TEST_F(VideoPlayerTest, AVideoCanPlayAfterTheConfiguredNumberOfFrames) {
    const struct {
        const char* setting;  // nullptr: the default
        // The default case has to come first: the setting stays in the app once a later case has
        // written it. With 0 the video can play before any tick.
        int frames;
    } cases[] = {{nullptr, 2}, {"0", 0}, {"1", 1}, {"5", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "default");
        if (c.setting) app.settings().set("sim.video.loadFrames", c.setting);
        VideoPlayer& v = make(&app.createNode("TV"));
        ASSERT_TRUE(v.openConfigured(false));
        EXPECT_EQ(framesUntilPlayable(v), c.frames);
        EXPECT_TRUE(v.canPlay());
        EXPECT_FALSE(v.isPlaying());  // opened without automatic start
        v.node().destroy();
    }
}

TEST_F(VideoPlayerTest, APlayBeforeTheVideoCanPlayStartsItAsSoonAsItCan) {
    VideoPlayer& v = make();
    // Opened without automatic start, so the start seen below can come only from the early play().
    v.openConfigured(false);
    v.play();
    tick(1, kVideoDt);
    EXPECT_FALSE(v.isPlaying());
    EXPECT_DOUBLE_EQ(v.position(), 0.0);
    // The second frame completes the default loading time and starts the video but does not move
    // it: two further frames give 0.5, not 0.75.
    tick(1, kVideoDt);
    EXPECT_TRUE(v.isPlaying());
    tick(2, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 0.5);
}

TEST_F(VideoPlayerTest, AHeldVideoStaysUnableToPlayUntilReleased) {
    // Held before it is opened, so loading is blocked from the start, even with automatic play
    // requested.
    sim().hold("video/intro.mp4");
    VideoPlayer& v = make();
    v.openConfigured(true);
    tick(10, kVideoDt);
    EXPECT_FALSE(v.canPlay());
    EXPECT_FALSE(v.isPlaying());
    EXPECT_DOUBLE_EQ(v.position(), 0.0);
    sim().release("video/intro.mp4");
    // True without another tick. The pending start takes effect too, and the next two frames move
    // the video to 0.5.
    EXPECT_TRUE(v.canPlay());  // its frames were counted while held
    tick(2, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 0.5);
    // Held again while playing, it stalls where it is.
    sim().hold("intro.mp4");
    tick(2, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 0.5);
}

TEST_F(VideoPlayerTest, PausePlayStopAndRewindMoveThePositionAsTheySay) {
    app.settings().set("sim.video.loadFrames", "0");
    VideoPlayer& v = make();
    v.openConfigured(true);
    tick(4, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 1.0);
    v.pause();
    tick(2, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 1.0);
    EXPECT_FALSE(v.isPlaying());
    v.play();
    tick(2, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 1.5);
    v.rewind(false);  // back to the start, playing on
    EXPECT_DOUBLE_EQ(v.position(), 0.0);
    tick(1, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 0.25);
    v.rewind(true);  // back to the start and held there
    tick(2, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 0.0);
    EXPECT_FALSE(v.isPlaying());
    v.play();
    tick(3, kVideoDt);
    v.stop();
    // stop() rewinds at once, and unlike rewind(false) it does not play on.
    EXPECT_DOUBLE_EQ(v.position(), 0.0);
    tick(1, kVideoDt);
    EXPECT_FALSE(v.isPlaying());
    EXPECT_DOUBLE_EQ(v.position(), 0.0);
}

TEST_F(VideoPlayerTest, AVideoOfKnownLengthStopsAtItsEndOrLoops) {
    app.settings().set("sim.video.loadFrames", "0");
    // The companion file gives the length in seconds and must be there before the video is opened.
    write("video/intro.mp4.length", "1");
    VideoPlayer& v = make();
    v.openConfigured(true);
    EXPECT_DOUBLE_EQ(v.length(), 1.0);
    // Six frames are 1.5 s, half a second more than the video has, so the position is capped at
    // 1.0.
    tick(6, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 1.0);  // the last frame holds
    EXPECT_FALSE(v.isPlaying());
    v.play();  // from the start again
    tick(1, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 0.25);
    v.loop = true;
    // The video is already playing at 0.25, and play() does not start it over: 0.25 plus four
    // frames is 1.25, which wraps to 0.25. A restart would have ended on the loop boundary
    // instead.
    v.play();
    tick(4, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 0.25);
    EXPECT_TRUE(v.isPlaying());
}

TEST_F(VideoPlayerTest, WithoutALengthAVideoIsEndlessUnlessASettingSaysOtherwise) {
    VideoPlayer& v = make();
    v.openConfigured(false);
    EXPECT_TRUE(std::isinf(v.length()));
    app.settings().set("sim.video.length", "3");
    // Opened again after the change, so that the new length applies to this video.
    v.openConfigured(false);
    EXPECT_DOUBLE_EQ(v.length(), 3.0);
}

TEST_F(VideoPlayerTest, OpeningElsewhereUsesTheLocationKind) {
    // Placed within the fixture's directory, so it is removed together with the book folder.
    const auto data = dir / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "saved.mp4") << "x";
    app.settings().set("data.folder", data.string());
    VideoPlayer& v = make();
    ASSERT_TRUE(v.open(MediaLocation::PersistentData, "saved.mp4", false));
    EXPECT_EQ(v.openedFile(), data / "saved.mp4");
    // open() also writes its arguments back into the configured fields, replacing the path that
    // make() had set.
    EXPECT_EQ(v.location, MediaLocation::PersistentData);
    EXPECT_EQ(v.path, "saved.mp4");
    // An absolute location takes the whole path and does not consult the data folder.
    ASSERT_TRUE(v.open(MediaLocation::Absolute, (data / "saved.mp4").string(), false));
    EXPECT_TRUE(v.isOpen());
}

TEST_F(VideoPlayerTest, FilesThatCannotBeOpenedAreLoggedAndLeaveThePlayerClosed) {
    const struct {
        const char* name;
        // Decides how the path is judged: a book path must be relative and stay within its folder,
        // while an absolute location refuses a relative one. The data folder case relies on this
        // test leaving that setting unset.
        MediaLocation location;
        const char* path;
        const char* expect;
    } cases[] = {
        {"missing file", MediaLocation::StreamingAssets, "video/none.mp4", "none.mp4\": file not found"},
        {"climbing out", MediaLocation::StreamingAssets, "../video/intro.mp4",
         "is not a path inside its folder"},
        {"absolute as book path", MediaLocation::StreamingAssets, "/etc/hosts",
         "is not a path inside its folder"},
        {"relative as absolute", MediaLocation::Absolute, "video/intro.mp4", "is not an absolute path"},
        {"no data folder", MediaLocation::PersistentData, "saved.mp4", "setting \"data.folder\" is not set"},
        {"empty path", MediaLocation::StreamingAssets, "", "no path given"},
    };
    VideoPlayer& v = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One player and one log serve all cases, so only lines from here on count for this one.
        const auto from = app.log().nextSeq();
        EXPECT_FALSE(v.open(c.location, c.path, true));
        EXPECT_TRUE(app.log().contains(c.expect, LogLevel::Error, from));
        EXPECT_FALSE(v.isOpen());
        // A failed open must leave nothing pending. Three frames are more than the default loading
        // time of two, so a video that had opened after all would show up here.
        v.play();
        tick(3, kVideoDt);
        EXPECT_FALSE(v.canPlay());
        EXPECT_DOUBLE_EQ(v.position(), 0.0);
    }
}

TEST_F(VideoPlayerTest, WithoutAVideoBackendOpeningIsLoggedOnce) {
    App bare;
    Node& n = bare.createNode("TV");
    auto& v = n.addComponent<VideoPlayer>();
    v.path = "video/intro.mp4";
    EXPECT_FALSE(v.openConfigured(true));
    EXPECT_FALSE(v.openConfigured(true));
    // Playing without an open video adds no further message about the backend.
    v.play();
    int lines = 0;
    for (const auto& l : bare.log().lines()) lines += l.text.find("no video backend") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(VideoPlayerTest, AutoPlayOpensAndStartsTheConfiguredVideoAtFirstActivation) {
    app.settings().set("sim.video.loadFrames", "0");
    VideoPlayer& v = make();
    // Set before the first tick, since the first activation is when the flag is read.
    v.autoPlay = true;
    tick(1, kVideoDt);  // first activation: opened and started
    EXPECT_TRUE(v.isPlaying());
    // The activating frame only opened and started the video; this second one moves it to 0.25.
    tick(1, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 0.25);
}

TEST_F(VideoPlayerTest, DeactivationPausesAPlayingVideoAndActivationResumesIt) {
    app.settings().set("sim.video.loadFrames", "0");
    VideoPlayer& v = make();
    v.openConfigured(true);
    tick(2, kVideoDt);
    // The player pauses the video itself here. It has to tell this pause from one made by pause(),
    // because activation may undo only its own.
    screen.setActive(false);
    tick(2, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 0.5);
    screen.setActive(true);
    tick(1, kVideoDt);
    EXPECT_DOUBLE_EQ(v.position(), 0.75);
    // A paused video stays paused through the same.
    v.pause();
    screen.setActive(false);
    screen.setActive(true);
    tick(1, kVideoDt);
    // Unchanged since the pause() call, although the node was switched off and on and one more
    // frame has run.
    EXPECT_DOUBLE_EQ(v.position(), 0.75);
}

}  // namespace
