/*
 * Tests two controllers that stop at a set of options and go on once a choice is made, C1 and C2.
 * The fixture writes the media files, builds one content tree and lets make attach and wire a
 * controller to it. The tests then call the controller directly, in place of animation events,
 * taps and toggle listeners, and tick the app where the video needs frames to load. Results are
 * read from the animator's trigger counts and State value, the canvas and panel flags, and whether
 * video and sound are playing.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "media/InteractiveModelC1.h"
#include "media/InteractiveModelC2.h"
#include "platform/physics/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Toggle.h"

using namespace arbook;
using arbook::testing::MediaFixture;

namespace {

// A model with options: animator, video, split sound, an option canvas and three toggles with panels.
class OptionModelTest : public MediaFixture {
protected:
    // The base class has already made the app and the book folder, so the files can be written
    // here. Their relative paths must match the ones given to the components below and in make.
    OptionModelTest() {
        controller("anim/model.controller.json");
        mediaFile("video/a.mp4", 30);
        mediaFile("sound/narration.wav", 30);
        content = &app.createNode("Content");
        animator = &app.createNode("Model", content).addComponent<Animator>();
        animator->controller = {"anim/model.controller.json"};
        tv = &app.createNode("TV", content).addComponent<VideoPlayer>();
        tv->path = "video/a.mp4";
        voice = &app.createNode("Voice", content).addComponent<AudioSource>();
        canvas = &app.createNode("Options", content);
        canvas->addComponent<Canvas>();
        // Starts closed, so an open canvas later in a test shows that the controller opened it.
        canvas->setActive(false);
        for (int i = 0; i < 3; ++i) {
            toggles.push_back(&app.createNode("Toggle" + std::to_string(i), canvas).addComponent<Toggle>());
            panels.push_back(&app.createNode("Panel" + std::to_string(i), canvas));
        }
    }
    // Needs only that T has these field names. Calling it twice in one test puts two controllers
    // on the same content, sharing one animator, canvas and sound.
    template <class T>
    T& make() {
        T& m = content->addComponent<T>();
        m._anim = animator;
        m.media = tv;
        m.isSplitSound = true;
        m.mediaSound = {"sound/narration.wav"};
        m.audioSource = voice;
        m.canvasUI = canvas;
        // Both lists are filled in step, so the panel at an index belongs to the toggle at the
        // same index.
        for (std::size_t i = 0; i < toggles.size(); ++i) {
            m.toggles.push_back(toggles[i]);
            m.panelUI.push_back(panels[i]);
        }
        return m;
    }
    // Reads each panel's own flag, so a closed canvas above them doesn't change the result.
    std::vector<bool> panelsShown() const {
        std::vector<bool> out;
        for (Node* p : panels) out.push_back(p->activeSelf());
        return out;
    }

    Node* content = nullptr;
    Animator* animator = nullptr;
    VideoPlayer* tv = nullptr;
    AudioSource* voice = nullptr;
    Node* canvas = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<Node*> panels;
};

TEST_F(OptionModelTest, PlayStartsVideoAndSoundAtOnceWhetherOrNotTheVideoHasLoaded) {
    auto& c1 = make<InteractiveModelC1>();
    c1.Reset(false);
    c1.SetMovie();  // the registration plays it, in the same call
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(voice->isClipPlaying());
    // The video was opened a moment ago and needs some frames before it can play, yet sound and
    // animator are already running: C1 doesn't hold them back for it.
    EXPECT_FALSE(tv->canPlay());
    tick(3);
    EXPECT_TRUE(tv->isPlaying());  // the play it was given before it could
    c1.Stop();
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(tv->isPlaying());
    EXPECT_FALSE(voice->isClipPlaying());
}

TEST_F(OptionModelTest, C1OpensTheOptionsOnceAndNotAgainAfterAChoiceResetOrStandby) {
    auto& m = make<InteractiveModelC1>();
    m.SetMovie();
    tick();
    m.EndAnimation();
    EXPECT_EQ(m._animState, 1);
    EXPECT_EQ(animator->getInteger("State"), 1);
    EXPECT_EQ(animator->triggerCount("ChangeState"), 1);
    EXPECT_TRUE(canvas->activeSelf());

    // Set without notifying, so the only OnToggleUI call is the explicit one below. The argument
    // counts from 1: toggles[2] goes with choice 3.
    toggles[2]->setIsOnWithoutNotify(true);
    m.OnToggleUI(3);
    EXPECT_EQ(m._animState, 3);
    EXPECT_EQ(animator->getInteger("State"), 3);
    EXPECT_EQ(panelsShown(), (std::vector<bool>{false, false, true}));

    m.Reset(false);
    m.ResetToStandby();
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(m._animState, 3);  // kept by Reset and ResetToStandby
    // Counted afresh here because the opening and the choice have both fired the trigger; only a
    // further firing by EndAnimation would matter.
    const int changes = animator->triggerCount("ChangeState");
    m.EndAnimation();
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(animator->triggerCount("ChangeState"), changes);
}

TEST_F(OptionModelTest, C1ToggleRowShowsThePanelsOfTheTogglesThatAreOn) {
    const struct {
        std::vector<bool> on;
        int changes;  // SetAnim runs once per toggle that is on
    } cases[] = {{{false, false, false}, 0}, {{true, false, false}, 1}, {{true, false, true}, 2}};
    auto& m = make<InteractiveModelC1>();
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < toggles.size(); ++i) toggles[i]->setIsOnWithoutNotify(c.on[i]);
        // All panels are opened first, so a panel that ends up hidden was hidden by OnToggleUI and
        // not left over from the case before.
        for (Node* p : panels) p->setActive(true);
        const int before = animator->triggerCount("ChangeState");
        const int state = m._animState;
        // 7 matches no toggle, which shows that the state comes from the argument while the panels
        // follow the toggles. With toggles 0 and 2 on, the trigger count rises by 2 and the state
        // becomes 7; with none on, both stay as they were.
        m.OnToggleUI(7);
        EXPECT_EQ(panelsShown(), c.on);
        EXPECT_EQ(animator->triggerCount("ChangeState"), before + c.changes);
        EXPECT_EQ(m._animState, c.changes ? 7 : state);
    }
}

TEST_F(OptionModelTest, C2TapDuringTheIntroductionJumpsToStandbyWithTheVideoRunning) {
    auto& m = make<InteractiveModelC2>();
    m.SetMovie();
    tick(4);
    // The checks after the tap say that the video keeps running, which means nothing unless it was
    // running before.
    ASSERT_TRUE(tv->isPlaying());
    m.ClickedNow();
    EXPECT_TRUE(m.standby());
    EXPECT_EQ(animator->triggerCount("Standby"), 1);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_TRUE(tv->isPlaying());
    EXPECT_TRUE(voice->isClipPlaying());
    m.ClickedNow();  // waiting for a choice: nothing
    EXPECT_EQ(animator->triggerCount("Standby"), 1);

    // No toggle is switched on here, yet the state becomes 2: C2 takes the argument alone, while
    // C1 keeps its state when no toggle is on.
    m.OnToggleUI(2);
    EXPECT_FALSE(m.standby());
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(m._animState, 2);
    EXPECT_EQ(animator->getInteger("State"), 2);
    m.ClickedNow();  // after a choice a tap enters standby again
    EXPECT_EQ(animator->triggerCount("Standby"), 2);
}

TEST_F(OptionModelTest, C2EndAnimationStopsVideoAndSoundAndEntersStandbyEveryTime) {
    auto& m = make<InteractiveModelC2>();
    m.SetMovie();
    tick(4);
    // The second round starts while the controller is already in standby. A tap would be ignored
    // there, but EndAnimation fires the trigger again, so the count equals the round number.
    for (int round = 1; round <= 2; ++round) {
        m.EndAnimation();
        EXPECT_TRUE(m.standby());
        EXPECT_FALSE(tv->isPlaying());
        EXPECT_DOUBLE_EQ(tv->position(), 0);
        EXPECT_FALSE(voice->isClipPlaying());
        EXPECT_EQ(animator->triggerCount("Standby"), round);
        EXPECT_TRUE(canvas->activeSelf());
    }
}

// The standby flag outlives both resets. The tap is therefore still ignored, the canvas stays
// closed and the trigger count stays at the 1 that came from EndAnimation.
TEST_F(OptionModelTest, C2ResetToStandbyWhileWaitingHidesTheCanvasButKeepsTapsIgnored) {
    auto& m = make<InteractiveModelC2>();
    m.SetMovie();
    m.EndAnimation();
    m.Reset(false);
    m.ResetToStandby();
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_TRUE(m.standby());
    m.ClickedNow();
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(animator->triggerCount("Standby"), 1);
}

TEST_F(OptionModelTest, C2DrawsItsOptionsThroughTheLockControllersCameraInUse) {
    Camera& arCam = app.createNode("ARCamera").addComponent<Camera>();
    Camera& posCam = app.createNode("PosCamera").addComponent<Camera>();
    lock->mainCam = &arCam;
    make<InteractiveModelC2>();
    canvas->setActive(true);
    tick();
    EXPECT_EQ(canvas->getComponent<Canvas>()->camera.get(), &arCam.node());
    // Changing the camera after the first check shows that the canvas follows mainCam from frame
    // to frame and doesn't keep the camera it found first.
    lock->mainCam = &posCam;
    tick();
    EXPECT_EQ(canvas->getComponent<Canvas>()->camera.get(), &posCam.node());
}

TEST_F(OptionModelTest, AMissingAnimatorSkipsTheOptionStepsWithAnErrorLine) {
    auto& c1 = make<InteractiveModelC1>();
    // Only the animator step is skipped: the state still moves to 1 and the canvas still opens.
    c1._anim = nullptr;
    c1.EndAnimation();
    EXPECT_EQ(c1._animState, 1);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_TRUE(errorContaining("InteractiveModelC1 on \"Content\": no animator (_anim), SetAnim skipped"));
    auto& c2 = make<InteractiveModelC2>();
    c2._anim = nullptr;
    c2.Play();
    // The canvas is already open from the first controller, so only the standby flag and the error
    // line tell anything about this call.
    c2.Standby();
    EXPECT_TRUE(c2.standby());
    EXPECT_TRUE(errorContaining("InteractiveModelC2 on \"Content\": no animator (_anim), Standby skipped"));
}

}  // namespace
