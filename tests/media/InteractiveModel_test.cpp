/*
 * Tests the controllers that start an animator, video and split sound together, and the ways their
 * variants differ. The fixture builds a content tree, make attaches a controller to it, and tests
 * call SetMovie, Play, Stop and Reset and tick a virtual clock of 60 frames a second. A play is a
 * routine that waits for the end of the frame and, if there is a video, until that can play;
 * pendingPlays counts the waiting ones. SetMovie also registers with the lock controller, which
 * asks for a first play, so many tests get one without calling Play. Several checks therefore
 * depend on how many frames have been ticked.
 */
#include "media/InteractiveModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "MediaFixture.h"
#include "media/InteractiveModel_withMultipleVDO.h"
#include "media/InteractiveMultipleMediaForSwap.h"
#include "media/InteractivePrism.h"
#include "media/InteractiveWithLabel.h"

using namespace arbook;
using arbook::testing::MediaFixture;

namespace {

// A model with an animator, a video and a split sound, each on a node of its own under "Content".
class InteractiveModelTest : public MediaFixture {
protected:
    // The files last 30 seconds and no test runs for more than about a second, so nothing stops
    // because it reached its end.
    InteractiveModelTest() {
        controller("anim/model.controller.json");
        mediaFile("video/a.mp4", 30);
        mediaFile("video/b.mp4", 30);
        mediaFile("sound/narration.wav", 30);
        mediaFile("sound/other.wav", 30);
        build();
    }
    // A fresh content (the old one destroyed): model with animator, video "TV", audio source "Voice".
    void build() {
        // Null on the first call, made from the constructor. Later calls destroy the old tree with
        // its controller, so a reference from an earlier make must not be used after build.
        if (content) content->destroy();
        content = &app.createNode("Content");
        animator = &app.createNode("Model", content).addComponent<Animator>();
        animator->controller = {"anim/model.controller.json"};
        tv = &video("TV", "video/a.mp4");
        voice = &app.createNode("Voice", content).addComponent<AudioSource>();
    }
    // The player hangs under content, so it goes away with it at the next build.
    VideoPlayer& video(const std::string& name, const std::string& path) {
        auto& v = app.createNode(name, content).addComponent<VideoPlayer>();
        v.path = path;
        return v;
    }
    // Sets the shared fields of any member of the family.
    template <class T>
    T& make(bool withVideo = true) {
        T& m = content->addComponent<T>();
        m._anim = animator;
        // Only types derived from InteractiveModel have a single media pointer.
        // InteractiveModel_withMultipleVDO holds a list, so its test fills that in itself and
        // withVideo has no effect there.
        if constexpr (std::is_base_of_v<InteractiveModel, T>) {
            if (withVideo) m.media = tv;
        }
        m.isSplitSound = true;
        m.mediaSound = {"sound/narration.wav"};
        m.audioSource = voice;
        return m;
    }
    // What plays now: animator enabled, video playing, split sound playing.
    std::vector<bool> playing() const { return {animator->enabled(), tv->isPlaying(), voice->isClipPlaying()}; }

    Node* content = nullptr;
    Animator* animator = nullptr;
    VideoPlayer* tv = nullptr;
    AudioSource* voice = nullptr;
};

// In the order playing() returns: animator, video, sound. A mixed state equals neither constant,
// so a comparison also catches media that start or stop apart.
const std::vector<bool> kAll{true, true, true};
const std::vector<bool> kNone{false, false, false};

TEST_F(InteractiveModelTest, SetMovieOpensTheVideoPutsTheSoundAndRegistersWhichPlaysAtTheEndOfTheFrame) {
    auto& m = make<InteractiveModel>();
    m.isControlWithUI = false;
    m.Reset(false);
    m.SetMovie();
    EXPECT_TRUE(tv->isOpen());
    EXPECT_EQ(voice->clip.path, "sound/narration.wav");
    EXPECT_EQ(SystemLock::vdoManagerNow.get(), &m);
    EXPECT_EQ(rowShown(), std::vector<bool>(4, false));  // no UI control: the row stays hidden
    EXPECT_EQ(m.pendingPlays(), 1);                     // the registration asked it to play
    // The play has been asked for but nothing has started, because the routine waits for the end
    // of the frame and for the video.
    EXPECT_EQ(playing(), kNone);
    tick(4);  // the sim video can play two frames after it was opened
    EXPECT_EQ(playing(), kAll);
    EXPECT_EQ(m.pendingPlays(), 0);
}

TEST_F(InteractiveModelTest, WithoutAVideoAnimatorAndSoundStartAtTheEndOfTheFrameOfPlay) {
    auto& m = make<InteractiveModel>(false);
    m.SetMovie();
    // Lets the play that SetMovie caused run first. Reset then stops everything, so what starts
    // below can only come from the explicit Play.
    tick();
    m.Reset(false);
    m.Play();
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(voice->isClipPlaying());
    tick();
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(voice->isClipPlaying());
}

TEST_F(InteractiveModelTest, AHeldVideoKeepsTheRoutineWaitingAndTheOtherMediaWithIt) {
    // A held video never becomes playable until it is released, so the wait can be stretched for
    // as long as the test likes.
    simVideo().hold("video/a.mp4");
    auto& m = make<InteractiveModel>();
    m.Reset(false);
    m.SetMovie();
    tick(20);
    EXPECT_EQ(playing(), kNone);
    EXPECT_EQ(m.pendingPlays(), 1);
    simVideo().release("video/a.mp4");
    tick(2);
    EXPECT_EQ(playing(), kAll);
    EXPECT_EQ(m.pendingPlays(), 0);
}

TEST_F(InteractiveModelTest, AContentDestroyedWhileItsPlaysWaitEndsThemQuietly) {
    simVideo().hold("video/a.mp4");
    auto& m = make<InteractiveModel>();
    m.SetMovie();
    m.Play();
    tick(3);
    // One play comes from the registration inside SetMovie and one from the explicit call; each
    // waits as a routine of its own.
    ASSERT_EQ(m.pendingPlays(), 2);
    // Limits the check at the end to error lines written after this point.
    const auto from = mark();
    content->destroy();
    // The node is gone, so the fixture must not keep a pointer that a later build would destroy
    // again.
    content = nullptr;
    tick(3);
    EXPECT_FALSE(errorContaining("", from));
}

TEST_F(InteractiveModelTest, StopThenPlayResumesEverythingWhereItWas) {
    auto& m = make<InteractiveModel>();
    m.SetMovie();
    tick(20);
    ASSERT_EQ(playing(), kAll);
    m.Stop();
    EXPECT_EQ(playing(), kNone);
    // Twenty frames are a third of a second, less the few spent waiting for the video, so the
    // looping one-second clip hasn't wrapped and its time can be compared directly.
    const double heard = voice->time(), seen = tv->position(), at = animator->currentState()->time();
    // Time passes while stopped. These five frames are about 0.083 s, more than the 0.05 allowed
    // below, so media that ran on would fail the check; the last line catches a sound that
    // restarted from 0.
    tick(5);
    m.Play();
    tick();
    EXPECT_EQ(playing(), kAll);
    EXPECT_NEAR(voice->time(), heard, 0.05);
    EXPECT_NEAR(tv->position(), seen, 0.05);
    EXPECT_NEAR(animator->currentState()->time(), at, 0.05);
    EXPECT_GT(voice->time(), 0.2);
}

TEST_F(InteractiveModelTest, StopOrResetWhilePlayIsPendingStartsTheMediaAllTheSame) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "Reset" : "Stop");
        build();
        auto& m = make<InteractiveModel>();
        m.SetMovie();
        tick(5);
        m.Stop();
        // Still pending when the next call comes. Neither Stop nor Reset cancels it, so the media
        // are silent at once but start a few frames later.
        m.Play();
        if (reset) m.Reset(true);
        else m.Stop();
        EXPECT_EQ(playing(), kNone);
        tick(3);
        EXPECT_EQ(playing(), kAll);
    }
}

TEST_F(InteractiveModelTest, ResetWithEitherArgumentPutsTheAnimatorBackAndFreezesIt) {
    auto& m = make<InteractiveModel>();
    m.SetMovie();
    tick(10);
    for (bool notClearAnim : {false, true}) {
        SCOPED_TRACE(notClearAnim);
        // Each round begins with a new Play because the reset of the round before left everything
        // stopped.
        m.Play();
        tick(10);
        ASSERT_TRUE(animator->enabled());
        // The count grows over the rounds, so each one compares with its own starting value.
        const int rebinds = animator->rebindCount();
        m.Reset(notClearAnim);
        EXPECT_EQ(animator->rebindCount(), rebinds + 1);
        EXPECT_FALSE(animator->enabled());
        EXPECT_DOUBLE_EQ(animator->currentState()->time(), 0);
        EXPECT_FALSE(tv->isPlaying());
        EXPECT_DOUBLE_EQ(tv->position(), 0);
        EXPECT_FALSE(voice->isClipPlaying());
        tick(5);
        EXPECT_EQ(playing(), kNone);  // nothing plays until Play()
    }
}

TEST_F(InteractiveModelTest, EndAnimationAndResetLoopStartsOverFromTheDefaultState) {
    auto& m = make<InteractiveModel>(false);
    m.SetMovie();
    // Half a second of playing, which puts the sound well past the 0.1 s limit used at the end.
    // Only a restart can bring it below that.
    tick(30);
    const int rebinds = animator->rebindCount();
    m.EndAnimationAndResetLoop();
    EXPECT_EQ(animator->rebindCount(), rebinds + 1);
    EXPECT_FALSE(animator->enabled());
    tick();
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(voice->isClipPlaying());
    EXPECT_LT(voice->time(), 0.1);
}

// What the members do with their video on Reset, and with a split sound already playing.
TEST_F(InteractiveModelTest, TheMembersDifferInTheirVideoResetAndTheirSecondPlayOfTheSound) {
    struct Case {
        const char* name;
        // Each lambda names its return type as a reference. A deduced type would be a copy of the
        // controller instead of the one attached to content.
        std::function<InteractiveModel&()> make;
        bool restartsSound;  // a second play routine restarts a playing split sound
    };
    const Case cases[] = {
        {"InteractiveModel", [&]() -> InteractiveModel& { return make<InteractiveModel>(); }, true},
        {"InteractiveMultipleMediaForSwap",
         [&]() -> InteractiveModel& { return make<InteractiveMultipleMediaForSwap>(); }, true},
        {"InteractivePrism", [&]() -> InteractiveModel& { return make<InteractivePrism>(); }, false},
        {"InteractiveWithLabel", [&]() -> InteractiveModel& { return make<InteractiveWithLabel>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        InteractiveModel& m = c.make();
        m.SetMovie();
        tick(20);
        ASSERT_GT(voice->time(), 0.2);
        // A second play while the first is still running. After one more frame a restarted sound
        // is at about 0.02 s, while one left alone is beyond 0.2 s; the limits 0.1 and 0.2 tell
        // the two apart.
        m.Play();
        tick();
        if (c.restartsSound) EXPECT_LT(voice->time(), 0.1);
        else EXPECT_GT(voice->time(), 0.2);
        EXPECT_TRUE(voice->isClipPlaying());
        m.Reset(false);
        // Every member leaves the video at its start and not playing; none plays on by itself.
        EXPECT_DOUBLE_EQ(tv->position(), 0);
        EXPECT_FALSE(tv->isPlaying());
        tick(3);
        EXPECT_FALSE(tv->isPlaying());
    }
}

}  // namespace

namespace {

TEST_F(InteractiveModelTest, MultipleVideosStartOnlyOnceTheFirstCanPlayThenAllInOrder) {
    VideoPlayer& second = video("TV2", "video/b.mp4");
    simVideo().hold("video/a.mp4");
    auto& m = make<InteractiveModel_withMultipleVDO>();
    // Order matters: the first entry is the one the play routine waits for. Holding a.mp4 blocks
    // the whole set, even though b.mp4 is ready within the ten frames below.
    m.media = {tv, &second};
    m.Reset(false);
    m.SetMovie();
    EXPECT_TRUE(tv->isOpen());
    EXPECT_TRUE(second.isOpen());
    tick(10);
    EXPECT_TRUE(second.canPlay());
    EXPECT_FALSE(second.isPlaying());  // waits for the first of the list
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(voice->isClipPlaying());
    simVideo().release("video/a.mp4");
    tick(2);
    EXPECT_TRUE(tv->isPlaying());
    EXPECT_TRUE(second.isPlaying());
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(voice->isClipPlaying());
    tick(10);
    m.Stop();
    EXPECT_FALSE(tv->isPlaying());
    EXPECT_FALSE(second.isPlaying());
    // Stop keeps the position and Reset goes back to 0, so this check makes the zero after Reset
    // mean something.
    EXPECT_GT(second.position(), 0);
    m.Reset(false);  // rewound and held at the start
    EXPECT_DOUBLE_EQ(tv->position(), 0);
    EXPECT_DOUBLE_EQ(second.position(), 0);
    EXPECT_FALSE(second.isPlaying());
}

TEST_F(InteractiveModelTest, PrismResetLeavesTheVideoStoppedRewoundAndHeld) {
    auto& m = make<InteractivePrism>();
    m.SetMovie();
    tick(20);
    // Makes sure there is a running video to stop and rewind.
    ASSERT_TRUE(tv->isPlaying());
    m.Reset(false);
    EXPECT_FALSE(tv->isPlaying());
    EXPECT_DOUBLE_EQ(tv->position(), 0);
    tick(5);
    EXPECT_FALSE(tv->isPlaying());
    EXPECT_DOUBLE_EQ(tv->position(), 0);
}

TEST_F(InteractiveModelTest, SetActiveMediaPlaysTheNewSetAndLeavesTheOldOneAlone) {
    auto& m = make<InteractiveMultipleMediaForSwap>();
    m.SetMovie();
    tick(20);
    ASSERT_EQ(playing(), kAll);
    // SetActiveMedia doesn't touch the old set, so it has to be stopped before the swap or it
    // would play on beside the new one.
    m.Stop();
    Animator& nextAnim = app.createNode("Model2", content).addComponent<Animator>();
    nextAnim.controller = {"anim/model.controller.json"};
    // Switched off by hand so that finding it enabled later shows that Play did it.
    nextAnim.setEnabled(false);
    VideoPlayer& nextVideo = video("TV2", "video/b.mp4");
    m.SetActiveMedia(&nextAnim, &nextVideo, true, {"sound/other.wav"});
    EXPECT_EQ(m._anim.get(), &nextAnim);
    EXPECT_EQ(m.audioSource.get(), voice);  // kept
    EXPECT_EQ(voice->clip.path, "sound/other.wav");
    EXPECT_TRUE(nextVideo.isOpen());
    m.Play();
    tick(4);
    EXPECT_TRUE(nextAnim.enabled());
    EXPECT_TRUE(nextVideo.isPlaying());
    EXPECT_TRUE(voice->isClipPlaying());
    // The old animator and video are no longer touched by any operation.
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(tv->isPlaying());
    // Reset rebinds the animator it works on. An unchanged count on the old one shows that Reset
    // and Play now reach only the new set.
    const int oldRebinds = animator->rebindCount();
    m.Reset(false);
    m.Play();
    tick(4);
    EXPECT_EQ(animator->rebindCount(), oldRebinds);
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(tv->isPlaying());
}

TEST_F(InteractiveModelTest, WithLabelSwapsThePlainModelForTheLabelledOneAtTheEndOfTheAnimation) {
    auto& m = make<InteractiveWithLabel>();
    Node& plain = app.createNode("Plain", content);
    Node& labelled = app.createNode("Labelled", content);
    m.mainModel = &plain;
    m.labelModel = &labelled;
    m.SetMovie();
    tick(20);
    // Comes after twenty frames of playing, so it has to do two things: show the plain model and
    // stop the media.
    m.ResetToStandby();
    EXPECT_TRUE(plain.activeSelf());
    EXPECT_FALSE(labelled.activeSelf());
    EXPECT_EQ(playing(), kNone);  // ResetToStandby resets
    m.Play();
    tick(3);
    ASSERT_TRUE(animator->enabled());
    const int rebinds = animator->rebindCount();
    // Called directly in place of the animation's own event. It swaps the models and also rebinds
    // and freezes the animator, so the labelled model is shown with nothing moving.
    m.EndAnimation();
    EXPECT_FALSE(plain.activeSelf());
    EXPECT_TRUE(labelled.activeSelf());
    EXPECT_EQ(animator->rebindCount(), rebinds + 1);
    EXPECT_FALSE(animator->enabled());
    m.ResetToStandby();
    EXPECT_TRUE(plain.activeSelf());
    EXPECT_FALSE(labelled.activeSelf());
}

TEST_F(InteractiveModelTest, MissingReferencesAreSkippedWithAnErrorLine) {
    // Made without a video and then stripped of animator and sound source, while isSplitSound
    // stays true and the two models are never set. Each call below has to get through with these
    // gaps and leave its error line.
    auto& m = make<InteractiveWithLabel>(false);
    m._anim = nullptr;
    m.audioSource = nullptr;
    m.SetMovie();
    tick();
    m.Stop();
    m.Reset(false);
    m.EndAnimation();
    EXPECT_TRUE(errorContaining("InteractiveWithLabel on \"Content\": split sound without an audio source (audioSource)"));
    EXPECT_TRUE(errorContaining("InteractiveWithLabel on \"Content\": no mainModel"));
    EXPECT_TRUE(errorContaining("InteractiveWithLabel on \"Content\": no labelModel"));
}

TEST_F(InteractiveModelTest, TheRegistrationMirrorsThePlaybackRowAndALockWithoutPresentControllerOnlyUpdatesButtons) {
    auto& m = make<InteractiveModel>();
    m.isControlWithUI = true;
    m.SetMovie();
    EXPECT_EQ(rowShown(), std::vector<bool>(4, true));
    lock->ClearButton();
    EXPECT_EQ(rowShown(), std::vector<bool>(4, false));
    content->setActive(false);  // the present controller's own flag is off: the buttons send nothing
    // The earlier play may still be waiting, so the test compares with the count at this moment
    // and not with zero. The click shows the row again but adds no play.
    const int pending = m.pendingPlays();
    lock->PlayButtonClicked();
    EXPECT_EQ(rowShown(), std::vector<bool>(4, true));
    EXPECT_EQ(m.pendingPlays(), pending);
}

}  // namespace
