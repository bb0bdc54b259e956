/*
 * Checks AudioSource against the simulated audio backend, in which playback moves only as the app
 * ticks. A source plays one main clip and, over it, separate one-shot voices; pause, stop and
 * volume reach both, while time() follows the main clip alone. The tests compare what the
 * component reports with the voices that the backend holds. Only files with a ".length" companion
 * come to an end.
 */
#include "platform/media/AudioSource.h"

#include <gtest/gtest.h>

#include "BookFixture.h"
#include "backends/sim/media/SimAudioBackend.h"
#include "backends/sim/media/SimMedia.h"

using namespace arbook;
using arbook::testing::BookFixture;

namespace {

// Two frames make up the half-second click, so its end falls exactly on a frame boundary.
constexpr double kAudioDt = 0.25;

class AudioSourceTest : public BookFixture {
protected:
    // The backend has to be installed before a source plays. The sound files hold dummy text, as
    // nothing is decoded; the narration has no length file and therefore runs on without end.
    AudioSourceTest() {
        installSimMedia(app);
        write("sound/narration.ogg", "x");
        write("sound/click.wav", "x");
        write("sound/click.wav.length", "0.5");
    }
    // The static_cast relies on installSimMedia having registered the simulated backend as the
    // AudioBackend service.
    SimAudioBackend& sim() { return static_cast<SimAudioBackend&>(app.service<AudioBackend>()); }
    AudioSource& make(const std::string& clip = "sound/narration.ogg") {
        auto& a = speaker.addComponent<AudioSource>();
        a.clip = AssetPath{clip};
        return a;
    }

    Node& speaker = app.createNode("Speaker");
};

TEST_F(AudioSourceTest, PlayAdvancesThePositionAndPauseKeepsIt) {
    AudioSource& a = make();
    a.play();
    tick(4, kAudioDt);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_DOUBLE_EQ(a.time(), 1.0);
    a.pause();
    tick(2, kAudioDt);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_DOUBLE_EQ(a.time(), 1.0);
    a.play();  // resumes after a pause
    tick(1, kAudioDt);
    EXPECT_DOUBLE_EQ(a.time(), 1.25);
    a.pause();
    // unPause() straight after pause() loses no time: the next frame takes 1.25 to 1.5.
    a.unPause();
    tick(1, kAudioDt);
    EXPECT_DOUBLE_EQ(a.time(), 1.5);
}

TEST_F(AudioSourceTest, PlayWhilePlayingStartsOverAndStopRewinds) {
    AudioSource& a = make();
    a.play();
    tick(3, kAudioDt);
    // play() on a source that is already playing rewinds at once, without waiting for a frame,
    // whereas after a pause it resumes.
    a.play();
    EXPECT_DOUBLE_EQ(a.time(), 0.0);
    tick(1, kAudioDt);
    EXPECT_DOUBLE_EQ(a.time(), 0.25);
    a.stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_DOUBLE_EQ(a.time(), 0.0);
    a.unPause();  // nothing was paused
    tick(1, kAudioDt);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioSourceTest, TheTimeCanBeSetBeforeAndWhilePlaying) {
    AudioSource& a = make();
    // A time set on a silent source is kept and becomes the starting point of the next play().
    a.setTime(2.0);
    EXPECT_DOUBLE_EQ(a.time(), 2.0);
    a.play();
    tick(1, kAudioDt);
    EXPECT_DOUBLE_EQ(a.time(), 2.25);
    a.setTime(0.5);
    tick(1, kAudioDt);
    EXPECT_DOUBLE_EQ(a.time(), 0.75);
    // A negative time is clamped to the beginning.
    a.setTime(-3);
    EXPECT_DOUBLE_EQ(a.time(), 0.0);
}

TEST_F(AudioSourceTest, AOneShotPlaysOverThePlayingClipWithoutDisturbingIt) {
    AudioSource& a = make();
    a.play();
    tick(2, kAudioDt);
    a.playOneShot(AssetPath{"sound/click.wav"});
    tick(1, kAudioDt);
    a.playOneShot(AssetPath{"sound/click.wav"});  // the second does not cut the first
    EXPECT_EQ(a.oneShotCount(), 2u);
    // The main clip and two clicks, each with its own voice in the backend.
    EXPECT_EQ(sim().playingCount(), 3);
    EXPECT_DOUBLE_EQ(a.time(), 0.75);
    EXPECT_EQ(a.clip.path, "sound/narration.ogg");
    tick(1, kAudioDt);  // the first click (0.5 s) is over
    EXPECT_EQ(a.oneShotCount(), 1u);
    // The second click started one frame after the first. It has played 0.25 s by now and ends
    // within these two frames, while the clip goes on from 1.0 to 1.5.
    tick(2, kAudioDt);
    EXPECT_EQ(a.oneShotCount(), 0u);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_DOUBLE_EQ(a.time(), 1.5);
}

TEST_F(AudioSourceTest, PauseHoldsTheOneShotsTooAndStopEndsThem) {
    AudioSource& a = make();
    a.play();
    a.playOneShot(AssetPath{"sound/click.wav"});
    tick(1, kAudioDt);
    a.pause();
    // A full second, twice the click's length. The click was paused at 0.25 s and must still be
    // there, which is why oneShotCount() stays 1 although nothing sounds.
    tick(4, kAudioDt);
    EXPECT_EQ(a.oneShotCount(), 1u);
    EXPECT_EQ(sim().playingCount(), 0);
    a.unPause();
    EXPECT_EQ(sim().playingCount(), 2);
    a.stop();
    EXPECT_EQ(a.oneShotCount(), 0u);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioSourceTest, AOneShotAloneCountsAsPlaying) {
    AudioSource& a = make("");
    a.playOneShot(AssetPath{"sound/click.wav"});
    EXPECT_TRUE(a.isPlaying());
    // isPlaying() covers the one-shots as well, while isClipPlaying() asks about the main clip
    // only.
    EXPECT_FALSE(a.isClipPlaying());
    tick(2, kAudioDt);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioSourceTest, AClipOfKnownLengthEndsOrLoops) {
    AudioSource& a = make("sound/click.wav");
    a.play();
    tick(2, kAudioDt);
    EXPECT_FALSE(a.isPlaying());
    // A clip that has run out goes back to 0, where a video holds its last position.
    EXPECT_DOUBLE_EQ(a.time(), 0.0);
    a.loop = true;
    a.play();
    // 0.75 s in a loop of 0.5 s leaves 0.25.
    tick(3, kAudioDt);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_DOUBLE_EQ(a.time(), 0.25);
}

TEST_F(AudioSourceTest, AnotherClipStopsTheSourceAndTheSameClipChangesNothing) {
    AudioSource& a = make();
    a.play();
    tick(2, kAudioDt);
    a.setClip(AssetPath{"sound/narration.ogg"});
    EXPECT_TRUE(a.isPlaying());
    EXPECT_DOUBLE_EQ(a.time(), 0.5);
    a.clip = AssetPath{"sound/click.wav"};  // a plain field write counts as well
    // The change of field is noticed by this query itself; no tick lies between the two lines.
    EXPECT_FALSE(a.isPlaying());
    EXPECT_DOUBLE_EQ(a.time(), 0.0);
    a.play();
    tick(1, kAudioDt);
    EXPECT_DOUBLE_EQ(a.time(), 0.25);
    EXPECT_EQ(sim().voices().back()->file(), dir / "sound/click.wav");
}

TEST_F(AudioSourceTest, DeactivationStopsAndPlayOnAwakePlaysOnActivation) {
    AudioSource& a = make();
    a.playOnAwake = true;
    // The flag was set after the component had been added, so the node is switched off and on to
    // give it an activation that sees the flag.
    speaker.setActive(false);
    speaker.setActive(true);
    EXPECT_TRUE(a.isPlaying());
    tick(2, kAudioDt);
    speaker.setActive(false);
    EXPECT_FALSE(a.isPlaying());
    // Deactivation rewinds as stop() does; it does not pause.
    EXPECT_DOUBLE_EQ(a.time(), 0.0);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndOneShotsScaleIt) {
    AudioSource& a = make();
    a.volume = 3;
    a.play();
    // The newest voice is the last in the list, here the one that play() has just started.
    EXPECT_FLOAT_EQ(sim().voices().back()->volume(), 1.0f);
    a.volume = 0.5f;
    a.playOneShot(AssetPath{"sound/click.wav"}, 0.5f);
    // The source's 0.5 times the one-shot's own scale of 0.5.
    EXPECT_FLOAT_EQ(sim().voices().back()->volume(), 0.25f);
}

TEST_F(AudioSourceTest, OneShotsBeyondTheLimitEndTheOldest) {
    AudioSource& a = make("");
    // Without a length file this sound does not end by itself, so the limit alone brings the count
    // down.
    write("sound/long.wav", "x");
    for (std::size_t i = 0; i < AudioSource::kMaxOneShots + 3; ++i)
        a.playOneShot(AssetPath{"sound/long.wav"});
    EXPECT_EQ(a.oneShotCount(), AudioSource::kMaxOneShots);
    // The surplus voices must have stopped in the backend too, not merely have left the
    // component's list.
    EXPECT_EQ(sim().playingCount(), static_cast<int>(AudioSource::kMaxOneShots));
}

TEST_F(AudioSourceTest, ClipsThatCannotBeOpenedAreLoggedOnce) {
    AudioSource& a = make("sound/none.ogg");
    a.play();
    // The repeated attempt fails again but must not add a second log line.
    a.play();
    a.playOneShot(AssetPath{"../outside.wav"});
    tick(1, kAudioDt);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(count("AudioSource on \"Speaker\": clip \"sound/none.ogg\": file not found"), 1);
    EXPECT_TRUE(logged("clip \"../outside.wav\": \"../outside.wav\" is not a path inside its folder"));
}

TEST_F(AudioSourceTest, WithoutAnAudioBackendPlayingIsLoggedOnce) {
    // A separate App on which installSimMedia was not called. The fixture's log helpers read its
    // own app, hence the counting by hand below.
    App bare;
    Node& n = bare.createNode("Radio");
    auto& a = n.addComponent<AudioSource>();
    a.clip = AssetPath{"sound/narration.ogg"};
    a.play();
    a.play();
    EXPECT_FALSE(a.isPlaying());
    int lines = 0;
    for (const auto& l : bare.log().lines()) lines += l.text.find("no audio backend") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
