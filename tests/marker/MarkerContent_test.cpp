// The calls the marker content manager and the lock controller make on media controllers, in order.

#include <gtest/gtest.h>

#include "marker/MarkerFixture.h"
#include "platform/Registry.h"

using arbook::test::RecordingManager;
// Checks which calls reach a recording media controller, and in what order, as markers are
// registered, found, lost and unlocked and as the lock screen's buttons are pressed. A marker
// takes part only after one app tick, which registers its handler. From then on reported statuses
// drive the content, and the fixture's call list is compared as a whole, so an extra or a swapped
// call fails. The static SystemLock state links the two sides: the present controller is the one
// the buttons act on.
ARBOOK_REGISTER(RecordingManager) { type.base<arbook::MultimediaManager>(); }

namespace arbook::test {
namespace {

using Calls = std::vector<std::string>;
constexpr auto NoPose = TrackerStatus::NoPose;
constexpr auto Tracked = TrackerStatus::Tracked;
constexpr auto Extended = TrackerStatus::ExtendedTracked;

// The reset pair comes before SetMovie and Play, so found media start from the beginning and not
// from where they last stopped.
const Calls kFoundCalls{"Reset(false)", "ResetToStandby", "SetMovie", "Play", "Play"};
const Calls kResetCalls{"Reset(false)", "ResetToStandby"};

class MarkerContentTest : public ::testing::Test, public MarkerFixture {};

TEST_F(MarkerContentTest, RegistrationOutOfViewResetsAndHides) {
    Node& m = addMarker({.target = "p1", .arId = 1});
    // Drops anything recorded while the marker was set up, so that only the calls of the first
    // tick are compared.
    calls.clear();
    app.tick(1.0 / 60);  // the handler registers; the tracker answers no pose
    EXPECT_EQ(calls, kResetCalls);
    EXPECT_FALSE(contentOf(m).activeSelf());
    EXPECT_FALSE(managerOf(m).isLockReady);
}

TEST_F(MarkerContentTest, FoundResetsPreparesAndPlaysInOrder) {
    Node& m = addMarker({.target = "p1", .arId = 1});
    app.tick(1.0 / 60);
    // SetMovie registers as the present controller, which plays it; the manager plays it again.
    EXPECT_EQ(report("p1", Tracked), kFoundCalls);
    EXPECT_TRUE(contentOf(m).activeSelf());
    EXPECT_EQ(SystemLock::vdoManagerNow.get(), contentOf(m).getComponent<MultimediaManager>());
}

// Tracked and ExtendedTracked both count as found, yet going from one to the other runs the whole
// found sequence again. It is not a loss, so no lock follows.
TEST_F(MarkerContentTest, ChangeBetweenFoundStatusesRestartsTheMedia) {
    addMarker({.target = "p1", .arId = 1});
    app.tick(1.0 / 60);
    report("p1", Tracked);
    EXPECT_EQ(report("p1", Extended), kFoundCalls);
    EXPECT_FALSE(SystemLock::isLock);
}

// Losing a found marker locks its content instead of hiding it. Only Play is sent, with no reset,
// and the reset pair waits until the lock is cleared, which also hides the content and gives the
// view back to the AR camera.
TEST_F(MarkerContentTest, LockPlaysAndUnlockResets) {
    Node& m = addMarker({.target = "p1", .arId = 1});
    app.tick(1.0 / 60);
    report("p1", Tracked);
    EXPECT_EQ(report("p1", NoPose), Calls{"Play"});
    EXPECT_TRUE(SystemLock::isLock);
    calls.clear();
    lock->ClearLock();
    EXPECT_EQ(calls, kResetCalls);
    EXPECT_FALSE(SystemLock::isLock);
    EXPECT_FALSE(contentOf(m).activeSelf());
    EXPECT_EQ(lock->mainCam.get(), lock->arCam.get());
}

TEST_F(MarkerContentTest, FullScreenVideoLockChangesOnlyCanvasAndVisibility) {
    Node& m = addMarker({.target = "v", .arId = 9, .isVdoContent = true});
    app.tick(1.0 / 60);
    report("v", Tracked);
    // Remembered and compared afterwards, because this kind of lock must leave the close button as
    // it was, whichever way that is.
    const bool closeShown = lock->closebtn->activeSelf();
    EXPECT_EQ(report("v", NoPose), Calls{});  // the media are not told to play
    EXPECT_TRUE(SystemLock::isLock);
    EXPECT_TRUE(lock->canvasFull->enabled());
    EXPECT_FALSE(contentOf(m).activeSelf());
    EXPECT_EQ(lock->closebtn->activeSelf(), closeShown);
    EXPECT_EQ(lock->mainCam.get(), lock->arCam.get());
    EXPECT_TRUE(m.getComponent<ImageTarget>()->trackingOn());
    EXPECT_EQ(contentOf(m).parent()->name(), "Anchor");
    // The loss sent no calls, so the pair below comes from clearing the lock alone.
    calls.clear();
    lock->ClearLockObject();
    EXPECT_EQ(calls, kResetCalls);
    EXPECT_FALSE(lock->canvasFull->enabled());
}

// Without a controller the show, lock and unlock steps must still run to the end; only the media
// calls fall away. The error is logged while the marker is being added, before the first tick.
TEST_F(MarkerContentTest, IsVdoWithoutControllerSkipsMediaAndSaysSo) {
    Node& m = addMarker({.target = "p1", .arId = 1, .withController = false});
    EXPECT_TRUE(app.log().contains("isVDO is set but the content carries no media controller", LogLevel::Error));
    app.tick(1.0 / 60);
    report("p1", Tracked);
    EXPECT_TRUE(contentOf(m).activeSelf());
    report("p1", NoPose);
    EXPECT_TRUE(SystemLock::isLock);
    lock->ClearLock();
    EXPECT_FALSE(SystemLock::isLock);
    EXPECT_TRUE(calls.empty());
}

// With isVDO off the controller is there but must hear nothing, neither when the marker is found
// nor when it is lost.
TEST_F(MarkerContentTest, ContentWithoutMediaFlagIsNeverDriven) {
    addMarker({.target = "p1", .arId = 1, .isVDO = false});
    app.tick(1.0 / 60);
    EXPECT_EQ(report("p1", Tracked), Calls{});
    EXPECT_EQ(report("p1", NoPose), Calls{});
}

// --- the lock screen's playback row ---

class PlaybackRowTest : public MarkerContentTest {
protected:
    // Brings one marker to the found state, which makes its controller the present one, and clears
    // the calls so that a test sees only its own. The returned recorder belongs to the content
    // node.
    RecordingManager* present(bool controlUI) {
        Node& m = addMarker({.target = "p1", .arId = 1, .controlUI = controlUI});
        app.tick(1.0 / 60);
        report("p1", Tracked);
        calls.clear();
        return contentOf(m).getComponent<RecordingManager>();
    }
};

TEST_F(PlaybackRowTest, PresentWithoutUiPlaysAndKeepsTheRowHidden) {
    // The row starts shown, the opposite of the expected end, so the check proves that the call
    // hid it.
    for (Node* b : rowButtons) b->setActive(true);
    RecordingManager* m = present(false);
    lock->SetPresentVDO(m, false);
    EXPECT_EQ(calls, Calls{"Play"});
    EXPECT_TRUE(rowHidden());
    EXPECT_FALSE(lock->controlUI());
    // ClearButton after a controller without UI control changes nothing.
    for (Node* b : rowButtons) b->setActive(true);
    lock->ClearButton();
    EXPECT_TRUE(rowShown());
}

TEST_F(PlaybackRowTest, PresentWithUiShowsTheWholeRow) {
    RecordingManager* m = present(true);
    for (Node* b : rowButtons) b->setActive(false);
    lock->SetPresentVDO(m, true);
    EXPECT_TRUE(rowShown());
    EXPECT_EQ(calls, Calls{"Play"});
}

TEST_F(PlaybackRowTest, HandlersForwardAndShowAllFourButtons) {
    struct Case {
        void (SystemLock::*handler)();
        const char* call;
    };
    // The names do not match one to one: the pause button sends Stop, and the stop button sends
    // Reset(false).
    const Case cases[] = {{&SystemLock::PlayButtonClicked, "Play"},
                          {&SystemLock::PauseButtonClicked, "Stop"},
                          {&SystemLock::StopButtonClicked, "Reset(false)"}};
    present(true);
    for (const Case& c : cases) {
        // Hidden again before each handler, so that every button has to bring the row back by
        // itself.
        for (Node* b : rowButtons) b->setActive(false);
        calls.clear();
        (lock->*c.handler)();
        EXPECT_EQ(calls, Calls{c.call}) << c.call;
        EXPECT_TRUE(rowShown()) << c.call;  // pause shows play as well: the row never swaps
    }
    lock->ClearButton();
    EXPECT_TRUE(rowHidden());
}

// A controller whose own node is switched off gets no calls, but the buttons still update, so the
// row is shown even though nothing was played.
TEST_F(PlaybackRowTest, ControllerWithOwnFlagOffHearsNothing) {
    RecordingManager* m = present(true);
    m->node().setActive(false);
    lock->PlayButtonClicked();
    lock->PauseButtonClicked();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(rowShown());
    // The parents' flags do not count: own flag on under a hidden parent still hears the buttons.
    m->node().setActive(true);
    m->node().parent()->setActive(false);
    lock->StopButtonClicked();
    EXPECT_EQ(calls, Calls{"Reset(false)"});
}

TEST_F(PlaybackRowTest, NoPresentControllerOnlyUpdatesButtons) {
    // Leaves the buttons without a controller to forward to, as when nothing has been found; the
    // handler must cope with the empty reference.
    SystemLock::vdoManagerNow.reset();
    lock->PlayButtonClicked();
    EXPECT_TRUE(calls.empty());
}

// The row was put up for p1's controller, which is still the present one. Registering p2 out of
// view runs the lost path, and that clears the row although p1 itself was not lost.
TEST_F(PlaybackRowTest, LostBeforeFoundClearsTheRowOfAUiController) {
    present(true);
    Node& other = addMarker({.target = "p2", .arId = 2});
    (void)other;
    calls.clear();
    app.tick(1.0 / 60);  // p2 registers out of view: reset, hidden, row cleared
    EXPECT_EQ(calls, kResetCalls);
    EXPECT_TRUE(rowHidden());
}

}  // namespace
}  // namespace arbook::test
