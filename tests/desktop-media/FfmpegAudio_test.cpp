/*
 * Checks the FFmpeg audio backend from decoding a clip to the mixed samples. Tests on the fixture
 * run on the null output, so a voice moves on only when the test ticks the app with a time step or
 * calls the mixer's render itself, which makes positions and samples exact. Decoding happens in
 * the background: a voice can be opened, sought and played before its clip is ready, and its
 * length turns finite once it is. The last two tests build their own backend instead, because they
 * choose the output through SDL_AUDIODRIVER, which must be set before the backend is constructed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DesktopMediaFixture.h"
#include "backends/ffmpeg/FfmpegAudioVoice.h"
#include "platform/media/AudioSource.h"

using namespace arbook;
using namespace arbook::testing;

namespace {

class FfmpegAudioTest : public DesktopMediaFixture {
protected:
    // A stereo clip at the mixer's rate holding `value` in every sample (so the mix is exact).
    void constantClip(const std::string& name, double seconds, std::int16_t value) {
        // Writing at the mixer's own rate keeps resampling out of the test, which would blur the
        // constant value.
        const int rate = audio->mixer().rate();
        // The cast cuts to whole frames before doubling for two channels, so left and right stay
        // paired: 0.01 s at 48000 Hz gives 480 frames, 960 samples.
        writeWav(dir / name, rate, 2,
                 std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate) * 2, value));
    }
    // A voice of `name` whose clip has been decoded.
    std::unique_ptr<AudioVoice> voiceOf(const std::string& name) {
        std::string error;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used here;
        // callers therefore check the returned voice for null themselves.
        auto v = audio->open(dir / name, error);
        EXPECT_TRUE(v) << error;
        if (v) {
            EXPECT_TRUE(settle([&] { return std::isfinite(v->length()); }));
        }
        return v;
    }
};

TEST_F(FfmpegAudioTest, TheNullOutputAdvancesPositionsWithTheAppClock) {
    EXPECT_TRUE(audio->usesNullOutput());
    constantClip("tone.wav", 0.5, 1000);
    auto v = voiceOf("tone.wav");
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(v->length(), 0.5);
    // The steps are multiples of 1/8 s, which doubles hold exactly, so positions can be compared
    // without a tolerance.
    app.tick(0.125);
    EXPECT_DOUBLE_EQ(v->position(), 0.0);  // not playing yet

    v->play();
    app.tick(0.125);
    app.tick(0.125);
    EXPECT_DOUBLE_EQ(v->position(), 0.25);
    v->pause();
    app.tick(0.125);
    EXPECT_DOUBLE_EQ(v->position(), 0.25);
    v->seek(0.375);
    EXPECT_DOUBLE_EQ(v->position(), 0.375);
    // An offset past the end is held to the clip's length, here 0.5 s.
    v->seek(9);
    EXPECT_DOUBLE_EQ(v->position(), 0.5);

    // The end of a clip that does not loop stops and rewinds it; a looping one wraps.
    v->seek(0.375);
    v->play();
    // 0.375 + 0.25 = 0.625 runs past the 0.5 s clip: without looping the voice ends at 0, with it
    // the excess of 0.125 s is kept.
    app.tick(0.25);
    EXPECT_FALSE(v->isPlaying());
    EXPECT_DOUBLE_EQ(v->position(), 0.0);
    v->setLoop(true);
    v->seek(0.375);
    v->play();
    app.tick(0.25);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_DOUBLE_EQ(v->position(), 0.125);
}

TEST_F(FfmpegAudioTest, AClipIsResampledToTheOutputRate) {
    // One second of mono at 22050 Hz.
    std::vector<std::int16_t> samples(22050);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
    writeWav(dir / "mono.wav", 22050, 1, samples);
    auto v = voiceOf("mono.wav");
    ASSERT_TRUE(v);
    // Had the 22050 samples been taken as they are at 48000 Hz, the length would come out near
    // 0.46 s; the tolerance leaves room for the resampler's edges.
    EXPECT_NEAR(v->length(), 1.0, 0.002);
}

TEST_F(FfmpegAudioTest, AnOffsetAskedForBeforeDecodingTakesEffect) {
    constantClip("late.wav", 1.0, 1000);
    std::string error;
    auto v = audio->open(dir / "late.wav", error);
    ASSERT_TRUE(v);
    // There is no settling between open and seek, so the offset must be kept without relying on a
    // known length, and must survive the clip becoming ready.
    v->seek(0.5);
    EXPECT_DOUBLE_EQ(v->position(), 0.5);
    ASSERT_TRUE(settle([&] { return std::isfinite(v->length()); }));
    EXPECT_DOUBLE_EQ(v->position(), 0.5);
    v->play();
    app.tick(0.25);
    EXPECT_DOUBLE_EQ(v->position(), 0.75);
}

TEST_F(FfmpegAudioTest, TwoVoicesOfOneClipOverlapAndTheMixIsTheSum) {
    constantClip("hum.wav", 0.01, 8192);  // 0.25 in every sample, 480 frames
    auto a = voiceOf("hum.wav");
    auto b = voiceOf("hum.wav");
    ASSERT_TRUE(a && b);
    // Both voices must refer to the same clip object: one file's samples are shared, while
    // position and volume belong to the voice.
    EXPECT_EQ(&static_cast<FfmpegAudioVoice&>(*a).clip(), &static_cast<FfmpegAudioVoice&>(*b).clip());
    a->play();
    b->setVolume(0.5f);
    b->play();
    std::vector<float> out(2 * 600);
    // Rendering directly stands in for the output asking for samples. 600 frames are more than the
    // clip's 480, so one call covers both the sum, 0.25 + 0.25 * 0.5 = 0.375, and the silence
    // after the end.
    audio->mixer().render(out.data(), 600);
    for (int i = 0; i < 480 * 2; ++i) ASSERT_FLOAT_EQ(out[i], 0.25f + 0.125f) << i;
    for (int i = 480 * 2; i < 600 * 2; ++i) ASSERT_FLOAT_EQ(out[i], 0.0f) << i;
    EXPECT_FALSE(a->isPlaying());

    // Only one of them: its part alone; loud sums are held to full scale.
    b->play();
    // Ten frames leave b in the middle of its clip, so it still sounds in the next render.
    audio->mixer().render(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    std::vector<std::unique_ptr<AudioVoice>> many;
    for (int i = 0; i < 6; ++i) {
        many.push_back(voiceOf("hum.wav"));
        many.back()->play();
    }
    // b's 0.125 and six voices at 0.25 add up to 1.625, which must come out as 1.0.
    audio->mixer().render(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST_F(FfmpegAudioTest, AOneShotPlaysOverAPlayingClip) {
    constantClip("music.wav", 2.0, 1000);
    constantClip("click.wav", 0.25, 1000);
    auto& source = app.createNode("speaker").addComponent<AudioSource>();
    source.clip = AssetPath{"music.wav"};
    source.play();
    // Settling ticks with a step of 0, so the source is still at 0 when the clip is ready and the
    // times below are exact.
    ASSERT_TRUE(settle([&] {
        return source.isClipPlaying() && audio->clips().clips().size() == 1 &&
               audio->clips().clips()[0]->status == AudioClip::Status::Ready;
    }));
    app.tick(0.5);
    source.playOneShot(AssetPath{"click.wav"});
    // Clips are listed in the order they were first opened: music at index 0, click at 1.
    ASSERT_TRUE(settle([&] {
        return audio->clips().clips().size() == 2 &&
               audio->clips().clips()[1]->status == AudioClip::Status::Ready;
    }));
    EXPECT_EQ(audio->mixer().voiceCount(), 2u);
    app.tick(0.125);
    EXPECT_DOUBLE_EQ(source.time(), 0.625);
    EXPECT_EQ(source.oneShotCount(), 1u);
    // The one-shot has now had 0.125 + 0.25 = 0.375 s, more than its 0.25 s, so it is gone while
    // the music plays on.
    app.tick(0.25);
    EXPECT_EQ(source.oneShotCount(), 0u);
    EXPECT_TRUE(source.isClipPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 0.875);
}

TEST_F(FfmpegAudioTest, MissingAndCorruptClipsAreErrorsNamingThemAndNeverPlay) {
    std::string error;
    // A missing file is noticed by open itself, which returns null; damaged content is found only
    // later, by the decoder.
    EXPECT_EQ(audio->open(dir / "none.wav", error), nullptr);
    EXPECT_EQ(error, "file not found");

    std::vector<char> garbage(2000);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 31 + 7) % 256);
    constantClip("good.wav", 1.0, 1000);
    const auto good = readBytes(dir / "good.wav");
    // The 30-byte prefix ends before any sample: the headers of a WAV file alone take at least 44
    // bytes.
    struct Case {
        const char* name;
        std::vector<char> bytes;
    } cases[] = {
        {"garbage.wav", garbage}, {"header-only.wav", {good.begin(), good.begin() + 30}}, {"empty.ogg", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / c.name, c.bytes);
        // Taken before opening, so that only messages logged by this case can satisfy the search.
        const auto from = app.log().nextSeq();
        auto v = audio->open(dir / c.name, error);
        ASSERT_TRUE(v);
        // Play is asked for before the failure is known; the request must come to nothing once
        // decoding fails.
        v->play();
        ASSERT_TRUE(
            settle([&] { return app.log().contains((dir / c.name).string(), LogLevel::Error, from); }));
        EXPECT_FALSE(v->isPlaying());
        app.tick(0.5);
        EXPECT_DOUBLE_EQ(v->position(), 0.0);
    }
}

TEST(FfmpegAudioOutputTest, TheDummyDriverMeansTheNullOutput) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the string getenv returned; afterwards the old pointer
    // only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        App app;
        // With no output choice passed, the driver named in the environment decides.
        FfmpegAudioBackend backend(app);
        EXPECT_TRUE(backend.usesNullOutput());
        EXPECT_NE(backend.outputError().find("dummy"), std::string::npos);
        EXPECT_TRUE(app.log().contains("no device", LogLevel::Info));
    }
    if (old)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

namespace {

// SDL's "disk" driver stands in for a sound card: the real callback path, its output in a file.
TEST(FfmpegAudioOutputTest, TheDeviceCallbackMixesTheVoices) {
    // A plain test needs its own scratch folder; the process id keeps parallel runs apart.
    const auto dir =
        std::filesystem::temp_directory_path() / ("arbook-dmedia-disk-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto raw = dir / "out.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    {
        App app;
        FfmpegAudioBackend backend(app);
        ::unsetenv("SDL_AUDIODRIVER");
        // Without the disk driver the backend falls back to the null output, whose voices would
        // not move here, as nothing ticks the app.
        if (backend.usesNullOutput()) GTEST_SKIP() << "no disk audio driver: " << backend.outputError();
        const int rate = backend.mixer().rate();
        writeWav(dir / "hum.wav", rate, 2,
                 std::vector<std::int16_t>(static_cast<std::size_t>(rate) * 2 * 2, 8192));
        std::string error;
        auto v = backend.open(dir / "hum.wav", error);
        ASSERT_TRUE(v);
        v->setLoop(true);
        v->play();
        // The callback, not the frame loop, moves the voice on; the deadline only stops a dead device
        // from hanging the suite.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (v->position() < 0.1 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(v->position(), 0.1);
    }
    // Read only after the scope above has destroyed the voice, the backend and the app, so nothing
    // is still writing the file.
    const auto bytes = readBytes(raw);
    // The raw output is taken as 32-bit floats; the division drops an incomplete sample at the
    // end.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    // 8192 / 32768 = 0.25 at full volume. Counting matches instead of comparing positions allows
    // for silence written before the voice started.
    const auto loud =
        std::count_if(samples.begin(), samples.end(), [](float s) { return std::abs(s - 0.25f) < 1e-6f; });
    EXPECT_GT(loud, 4800);  // at least 0.05 s of both channels held the clip's samples
    std::filesystem::remove_all(dir);
}

}  // namespace
