#include "media/VDOManager.h"

#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "media/ReferAnimationSending.h"
#include "media/ReferColliderSending.h"
#include "platform/physics/BoxCollider.h"

using namespace arbook;
using arbook::testing::MediaFixture;

namespace {

// An interactive content: arrival bundle (Intro clip, a video, a sound), idle bundle (Idle clip),
// tap bundle (Tap clip, another sound on the same source), and a click area with its relay.
class VDOManagerTest : public MediaFixture {
protected:
    VDOManagerTest() {
        clip("anim/intro.json", "Intro", 2);
        clip("anim/idle.json", "Idle", 1);
        clip("anim/tap.json", "Tap", 1);
        mediaFile("video/a.mp4", 30);
        mediaFile("sound/a.wav", 30);
        mediaFile("sound/b.wav", 30);
        content = &app.createNode("Content");
        model = &app.createNode("Model", content);
        anim = &model->addComponent<Animation>();
        anim->clips = {{"anim/intro.json"}, {"anim/idle.json"}, {"anim/tap.json"}};
        tv = &app.createNode("TV", content).addComponent<VideoPlayer>();
        tv->path = "video/a.mp4";
        voice = &app.createNode("Voice", content).addComponent<AudioSource>();
        Node& area = app.createNode("Area", content);
        areaCollider = &area.addComponent<BoxCollider>();
        relay = &area.addComponent<ReferColliderSending>();
    }

    // A controller on `on` with the bundles above; `interactive` and `idle` pick its tap cycle.
    VDOManager& make(bool interactive, bool idle, Node* on = nullptr) {
        auto& m = (on ? *on : *content).addComponent<VDOManager>();
        m.awakeMediaContents.isAnimate = true;
        m.awakeMediaContents.mediaAnimateObjects = {{anim, "Intro"}};
        m.awakeMediaContents.isVDO = true;
        m.awakeMediaContents.mediaVdoObjects = {{tv}};
        m.awakeMediaContents.isSound = true;
        m.awakeMediaContents.audioObjects = {{voice, {"sound/a.wav"}}};
        m.idleMediaContents.isAnimate = true;
        m.idleMediaContents.mediaAnimateObjects = {{anim, "Idle"}};
        m.clickMediaContents.isAnimate = true;
        m.clickMediaContents.mediaAnimateObjects = {{anim, "Tap"}};
        m.clickMediaContents.isSound = true;
        m.clickMediaContents.audioObjects = {{voice, {"sound/b.wav"}}};
        m.isInteractive = interactive;
        m.isIdleAnimateState = idle;
        m.areaClick = areaCollider;
        m.isControlWithUI = true;
        return m;
    }
    // A controller that has run its first activation and its first play routine.
    VDOManager& started(bool interactive = true, bool idle = true) {
        VDOManager& m = make(interactive, idle);
        tick();
        return m;
    }
    AnimationState& state(const std::string& name) { return *anim->state(name); }

    Node* content = nullptr;
    Node* model = nullptr;
    Animation* anim = nullptr;
    VideoPlayer* tv = nullptr;
    AudioSource* voice = nullptr;
    BoxCollider* areaCollider = nullptr;
    ReferColliderSending* relay = nullptr;
};

TEST_F(VDOManagerTest, FirstActivationPreparesTheArrivalBundleRegistersAndPlaysItAtTheEndOfTheFrame) {
    VDOManager& m = make(true, true);
    EXPECT_EQ(m.currentName(), "currentMediaContents");  // its own bundle until the first activation
    tick();
    EXPECT_EQ(lines("Awake"), 1);
    EXPECT_EQ(lines("Start Play"), 1);
    EXPECT_EQ(lines("Play"), 1);
    EXPECT_EQ(m.controlState, MediaControlState::Play);
    EXPECT_EQ(m.currentName(), "awakeMediaContents");
    EXPECT_EQ(m.currentAnimationName, "Intro");
    EXPECT_EQ(SystemLock::vdoManagerNow.get(), &m);
    EXPECT_EQ(rowShown(), std::vector<bool>(4, true));  // isControlWithUI
    EXPECT_TRUE(anim->isPlaying("Intro"));
    EXPECT_FLOAT_EQ(state("Intro").speed(), 1);
    EXPECT_TRUE(voice->isClipPlaying());
    EXPECT_EQ(voice->clip.path, "sound/a.wav");
    EXPECT_TRUE(tv->isOpen());
    EXPECT_FALSE(areaCollider->enabled());  // the click area opens only when the arrival ends
    tick(3);
    EXPECT_TRUE(tv->isPlaying());  // asked to play before it could; starts once it can
    for (const auto& l : app.log().lines())
        EXPECT_FALSE(l.seq >= afterSetUp && l.level == LogLevel::Error) << l.text;
}

TEST_F(VDOManagerTest, TwoPlaysInOneFrameLogTwiceAndStartTheMediaOnce) {
    VDOManager& m = started();
    m.Reset(false);
    const auto from = mark();
    m.Play();
    m.Play();
    EXPECT_EQ(lines("Start Play", from), 2);
    EXPECT_TRUE(m.playPending());
    EXPECT_EQ(m.controlState, MediaControlState::Stop);  // nothing starts before the end of the frame
    EXPECT_FALSE(voice->isClipPlaying());
    tick();
    EXPECT_EQ(lines("Play", from), 1);
    EXPECT_EQ(m.controlState, MediaControlState::Play);
    EXPECT_TRUE(voice->isClipPlaying());
    EXPECT_FALSE(m.playPending());
    m.Play();  // already playing: nothing, not even a line
    EXPECT_EQ(lines("Start Play", from), 2);
    EXPECT_FALSE(m.playPending());
}

TEST_F(VDOManagerTest, StopPausesFromPlayOrStopAndIsIgnoredWhenPaused) {
    VDOManager& m = started();
    tick(6);
    const double heard = voice->time();
    auto from = mark();
    m.Stop();
    EXPECT_EQ(lines("Start Stop", from), 1);
    EXPECT_EQ(m.controlState, MediaControlState::Pause);
    EXPECT_FLOAT_EQ(state("Intro").speed(), 0);
    EXPECT_FALSE(voice->isClipPlaying());
    EXPECT_FALSE(tv->isPlaying());
    tick(3);
    EXPECT_DOUBLE_EQ(voice->time(), heard);  // held where it was

    from = mark();
    m.Stop();  // paused already
    EXPECT_EQ(app.log().nextSeq(), from);  // writes nothing at all

    m.Reset(false);
    ASSERT_EQ(m.controlState, MediaControlState::Stop);
    from = mark();
    m.Stop();  // from Stop it goes on: the state becomes Pause
    EXPECT_EQ(lines("Start Stop", from), 1);
    EXPECT_EQ(m.controlState, MediaControlState::Pause);
}

TEST_F(VDOManagerTest, ResetTrueStopsVideoAndSoundButLeavesRunningAnimationsRunning) {
    VDOManager& m = started();
    tick(6);
    const double t = state("Intro").time();
    m.Reset(true);
    EXPECT_EQ(lines("Start Reset"), 1);
    EXPECT_EQ(m.controlState, MediaControlState::Stop);
    EXPECT_FALSE(voice->isClipPlaying());
    EXPECT_DOUBLE_EQ(voice->time(), 0);
    EXPECT_FALSE(tv->isPlaying());
    EXPECT_DOUBLE_EQ(tv->position(), 0);
    EXPECT_FLOAT_EQ(state("Intro").speed(), 1);
    tick(2);
    EXPECT_GT(state("Intro").time(), t);  // still running
}

TEST_F(VDOManagerTest, ResetFalseLeavesEachAnimationAtATenthOfASecondFrozen) {
    VDOManager& m = started();
    tick(30);
    m.Reset(false);
    EXPECT_DOUBLE_EQ(state("Intro").time(), 0.1);
    EXPECT_FLOAT_EQ(state("Intro").speed(), 0);
    tick(5);
    EXPECT_DOUBLE_EQ(state("Intro").time(), 0.1);
    const auto from = mark();
    m.Reset(false);  // stopped already: nothing
    EXPECT_EQ(app.log().nextSeq(), from);
}

TEST_F(VDOManagerTest, StopOrResetWhilePlayIsPendingDoesNotCancelThePlayRoutine) {
    const struct {
        const char* name;
        void (*between)(VDOManager&);
    } cases[] = {{"Stop", [](VDOManager& m) { m.Stop(); }},
                 {"Reset(false)", [](VDOManager& m) { m.Reset(false); }},
                 {"Reset(true)", [](VDOManager& m) { m.Reset(true); }}};
    VDOManager& m = started();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.Stop();
        ASSERT_EQ(m.controlState, MediaControlState::Pause);
        m.Play();
        c.between(m);
        EXPECT_NE(m.controlState, MediaControlState::Play);
        tick();
        EXPECT_EQ(m.controlState, MediaControlState::Play);
        EXPECT_TRUE(voice->isClipPlaying());
        EXPECT_FLOAT_EQ(state("Intro").speed(), 1);
    }
}

TEST_F(VDOManagerTest, ThePlayRoutinePlaysTheBundleCurrentWhenItRunsNotWhenPlayWasCalled) {
    VDOManager& m = started(true, false);
    m.Reset(false);
    m.Play();
    // Swapped under the pending routine: the tap bundle is the one that starts.
    m.ClickedNow();
    tick();
    EXPECT_EQ(m.currentName(), "clickMediaContents");
    EXPECT_TRUE(anim->isPlaying("Tap"));
    EXPECT_EQ(voice->clip.path, "sound/b.wav");
}

TEST_F(VDOManagerTest, TheVideoIsAskedToPlayWhetherOrNotItCanPlayYet) {
    simVideo().hold("video/a.mp4");
    VDOManager& m = started();
    EXPECT_EQ(m.controlState, MediaControlState::Play);  // no wait for the video
    EXPECT_TRUE(anim->isPlaying("Intro"));
    tick(5);
    EXPECT_FALSE(tv->isPlaying());
    simVideo().release("video/a.mp4");
    tick(3);
    EXPECT_TRUE(tv->isPlaying());  // the play it was given holds
}

TEST_F(VDOManagerTest, EndAnimationGoesToTheIdleBundleAndOpensTheClickArea) {
    VDOManager& m = started(true, true);
    m.EndAnimation();
    EXPECT_EQ(m.state, InteractiveState::Idle);
    EXPECT_EQ(m.currentName(), "idleMediaContents");
    EXPECT_EQ(m.currentAnimationName, "Idle");
    EXPECT_TRUE(areaCollider->enabled());
    EXPECT_FLOAT_EQ(state("Intro").speed(), 0);  // the ended bundle paused where it stands
    tick();
    EXPECT_EQ(m.controlState, MediaControlState::Play);
    EXPECT_TRUE(anim->isPlaying("Idle"));
}

TEST_F(VDOManagerTest, EndAnimationWithoutIdleBundleKeepsTheEndedBundlePausedAndATapPlaysTheTapBundle) {
    VDOManager& m = started(true, false);
    m.EndAnimation();
    tick(2);
    EXPECT_EQ(m.state, InteractiveState::Idle);
    EXPECT_EQ(m.currentName(), "awakeMediaContents");
    EXPECT_EQ(m.controlState, MediaControlState::Pause);
    EXPECT_TRUE(areaCollider->enabled());
    relay->onColliderPress();
    EXPECT_EQ(lines("CLICKKKKKKKKKKK"), 1);
    EXPECT_EQ(m.state, InteractiveState::Active);
    EXPECT_EQ(m.currentName(), "clickMediaContents");
    EXPECT_EQ(m.currentAnimationName, "Tap");
    tick();
    EXPECT_TRUE(anim->isPlaying("Tap"));
    EXPECT_TRUE(voice->isClipPlaying());
    EXPECT_EQ(voice->clip.path, "sound/b.wav");
    EXPECT_TRUE(areaCollider->enabled());  // a new tap restarts the tap bundle
    // The end of the tap bundle returns to idle.
    m.EndAnimation();
    EXPECT_EQ(m.state, InteractiveState::Idle);
}

TEST_F(VDOManagerTest, EndAnimationIsIgnoredWhileIdleOrOnANonInteractiveContent) {
    const struct {
        const char* name;
        bool interactive;
        int endsBefore;
    } cases[] = {{"idle already", true, 1}, {"not interactive", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node& on = app.createNode(std::string("C-") + c.name);
        VDOManager& m = make(c.interactive, true, &on);
        tick();
        for (int i = 0; i < c.endsBefore; ++i) m.EndAnimation();
        tick();
        const auto was = m.state;
        const std::string bundle = m.currentName();
        const auto from = mark();
        m.EndAnimation();
        EXPECT_EQ(m.state, was);
        EXPECT_EQ(m.currentName(), bundle);
        EXPECT_EQ(m.controlState, MediaControlState::Play);
        EXPECT_EQ(app.log().nextSeq(), from);
        on.destroy();
    }
}

TEST_F(VDOManagerTest, TheArrivalClipsEndEventReachesTheControllerThroughTheAnimationRelay) {
    write("anim/intro.json", R"({"name": "Intro", "length": 0.5, "events": [{"time": 0.5, "function": "EndAnimation"}]})");
    auto& events = model->addComponent<ReferAnimationSending>();
    VDOManager& m = make(true, true);
    events.vdoManager = &m;
    tick(45);
    EXPECT_EQ(m.state, InteractiveState::Idle);
    EXPECT_TRUE(anim->isPlaying("Idle"));
}

TEST_F(VDOManagerTest, ResetToStandbyReturnsToTheArrivalBundleAndPlaysNothingUntilPlay) {
    VDOManager& m = started(true, true);
    m.EndAnimation();
    tick();
    m.ClickedNow();
    tick();
    m.Reset(false);
    m.ResetToStandby();
    EXPECT_EQ(m.state, InteractiveState::Awake);
    EXPECT_EQ(m.currentName(), "awakeMediaContents");
    EXPECT_FALSE(areaCollider->enabled());
    EXPECT_EQ(m.controlState, MediaControlState::Stop);
    tick(3);
    EXPECT_FALSE(m.playPending());
    EXPECT_FALSE(voice->isClipPlaying());
    m.SetMovie();  // registration plays it
    tick();
    EXPECT_EQ(m.controlState, MediaControlState::Play);
    EXPECT_TRUE(anim->isPlaying("Intro"));
    EXPECT_EQ(voice->clip.path, "sound/a.wav");
}

TEST_F(VDOManagerTest, StopPlayThroughTheRelayResetsButKeepsTheAnimationPose) {
    VDOManager& m = started();
    auto& events = model->addComponent<ReferAnimationSending>();
    events.vdoManager = &m;
    tick(12);
    events.StopPlay();
    EXPECT_EQ(m.controlState, MediaControlState::Stop);
    EXPECT_FALSE(voice->isClipPlaying());
    EXPECT_FLOAT_EQ(state("Intro").speed(), 1);
    EXPECT_GT(state("Intro").time(), 0.1);
    events.StartPlay();
    tick();
    EXPECT_EQ(m.controlState, MediaControlState::Play);
}

TEST_F(VDOManagerTest, ItsButtonMirrorsActOnThePresentControllerWhenItIsNotThePresentOne) {
    VDOManager& a = started();
    Node& other = app.createNode("Other");
    VDOManager& b = make(false, false, &other);
    tick();
    ASSERT_EQ(SystemLock::vdoManagerNow.get(), &b);
    ASSERT_EQ(a.controlState, MediaControlState::Play);
    ASSERT_EQ(b.controlState, MediaControlState::Play);
    a.Stop();  // pause mirror reaches b
    EXPECT_EQ(a.controlState, MediaControlState::Pause);
    EXPECT_EQ(b.controlState, MediaControlState::Pause);
    a.Reset(false);  // stop mirror reaches b
    EXPECT_EQ(b.controlState, MediaControlState::Stop);
    a.Play();
    tick();  // a's routine mirrors play, which starts b's own routine for the next end of frame
    EXPECT_EQ(a.controlState, MediaControlState::Play);
    EXPECT_TRUE(b.playPending());
    tick();
    EXPECT_EQ(b.controlState, MediaControlState::Play);
}

TEST_F(VDOManagerTest, TheLockScreenButtonsDriveThePresentControllerOnlyWhileItsOwnFlagIsOn) {
    VDOManager& m = started();
    lock->PauseButtonClicked();
    EXPECT_EQ(m.controlState, MediaControlState::Pause);
    lock->PlayButtonClicked();
    tick();
    EXPECT_EQ(m.controlState, MediaControlState::Play);
    lock->StopButtonClicked();
    EXPECT_EQ(m.controlState, MediaControlState::Stop);
    lock->PlayButtonClicked();
    tick();
    ASSERT_EQ(m.controlState, MediaControlState::Play);

    content->setActive(false);
    const auto from = mark();
    lock->PauseButtonClicked();
    lock->StopButtonClicked();
    EXPECT_EQ(m.controlState, MediaControlState::Play);
    EXPECT_EQ(lines("Start Stop", from) + lines("Start Reset", from), 0);
}

TEST_F(VDOManagerTest, MissingPiecesAreSkippedWithAnErrorLine) {
    VDOManager& m = make(true, true);
    m.areaClick = nullptr;
    m.awakeMediaContents.audioObjects.push_back({});
    tick();
    EXPECT_TRUE(errorContaining("VDOManager on \"Content\": interactive without a click area"));
    EXPECT_TRUE(errorContaining("audioObjects[1] has no audio source"));
    EXPECT_EQ(m.controlState, MediaControlState::Play);
    m.EndAnimation();
    EXPECT_EQ(m.state, InteractiveState::Idle);

    lockNode->destroy();
    const auto from = mark();
    m.Stop();
    EXPECT_TRUE(errorContaining("no lock controller (SystemLock), PauseButtonClicked skipped", from));
    EXPECT_EQ(m.controlState, MediaControlState::Pause);
}

}  // namespace
