/*
 * Checks how an ImageTarget passes tracker status changes on to its listeners. A test sets a
 * status on the scripted tracker and ticks the app; the target then reports a change once, in the
 * events phase. Registering is different: it is answered at once, with NoPose as the previous
 * status and the current status beside it. The recorders log what they hear, so a registered
 * listener's log starts with that answer, and the expected sizes include it. Several tests destroy
 * or unregister listeners, or the target itself, in the middle of a report.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "backends/sim/tracker/ScriptedTracker.h"
#include "backends/sim/tracker/SimTracker.h"
#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/tracker/ImageTarget.h"

using namespace arbook;

namespace {

using Report = std::pair<TrackerStatus, TrackerStatus>;
constexpr auto NoPose = TrackerStatus::NoPose;
constexpr auto Limited = TrackerStatus::Limited;
constexpr auto Tracked = TrackerStatus::Tracked;
constexpr auto Extended = TrackerStatus::ExtendedTracked;

// A listener that is not a scene object.
class Recorder : public TrackerStatusListener {
public:
    std::vector<Report> reports;
    // Runs after the report is stored, so that report counts even if the hook destroys something.
    // The tests set it after registering, because the registration answer would run it too.
    std::function<void()> onReport;
    void onStatusChanged(TrackerStatus previous, TrackerStatus current) override {
        reports.emplace_back(previous, current);
        if (onReport) onReport();
    }
};

// A listener component that registers itself at first activation, as a marker's handler does, and
// notes the frame phase of each report.
class RecorderComponent : public Component, public TrackerStatusListener {
public:
    std::vector<Report> reports;
    std::vector<FramePhase> phases;
    int* heard = nullptr;  // counts reports where the test can still read it after the component is gone
    void onStart() override {
        // On a node without an ImageTarget this does nothing, and the test has to register the
        // component itself.
        if (auto* t = node().getComponent<ImageTarget>()) t->registerListener(*this);
    }
    void onStatusChanged(TrackerStatus previous, TrackerStatus current) override {
        reports.emplace_back(previous, current);
        phases.push_back(app().phase());
        if (heard) ++*heard;
    }
};

// Member order matters: the tracker is installed before the target is added, because an
// ImageTarget added to an app without a tracker logs an error straight away.
class ImageTargetTest : public ::testing::Test {
protected:
    App app;
    ScriptedTracker& tracker = installScriptedTracker(app);
    Node& marker = app.createNode("Marker");
    // The lambda names the target before any frame runs, so the first tick already works with
    // "page12".
    ImageTarget& target = [this]() -> ImageTarget& {
        auto& t = marker.addComponent<ImageTarget>();
        t.targetName = "page12";
        return t;
    }();
    void tick() { app.tick(1.0 / 60); }
};

}  // namespace

TEST_F(ImageTargetTest, RegistrationIsAnsweredAtOnceFromNoPoseToTheCurrentStatus) {
    Recorder away;
    ASSERT_TRUE(target.registerListener(away));
    // The answer comes even when there is nothing to tell: both halves are NoPose.
    EXPECT_EQ(away.reports, (std::vector<Report>{{NoPose, NoPose}}));

    tracker.setStatus("page12", Tracked);
    tick();
    Recorder late;
    target.registerListener(late);
    // The previous status is NoPose although the target was Tracked before this listener came, so
    // a late listener also hears the page as found.
    EXPECT_EQ(late.reports, (std::vector<Report>{{NoPose, Tracked}}));
    EXPECT_EQ(away.reports.back(), (Report{NoPose, Tracked}));
}

TEST_F(ImageTargetTest, HandlerStartingWithThePageInViewHearsItFoundInTheFirstFrame) {
    tracker.setStatus("page", Tracked);
    Node& m = app.createNode("M2");
    auto& t = m.addComponent<ImageTarget>();
    t.targetName = "page";
    auto& handler = m.addComponent<RecorderComponent>();
    tick();
    // The one report is the registration answer, which already carries Tracked; the same frame's
    // publishing must not repeat it.
    EXPECT_EQ(handler.reports, (std::vector<Report>{{NoPose, Tracked}}));
    tick();
    EXPECT_EQ(handler.reports.size(), 1u);  // no change, no report
}

TEST_F(ImageTargetTest, ReportsOnlyChangesAndOnlyInTheEventsPhase) {
    auto& handler = marker.addComponent<RecorderComponent>();
    tick();
    ASSERT_EQ(handler.reports.size(), 1u);  // the registration answer, from the start hook
    EXPECT_EQ(handler.phases[0], FramePhase::Start);

    // The rows build on each other: each starts from the status the row before it left. The second
    // sets Tracked again and so expects no report.
    const struct {
        TrackerStatus set;
        std::vector<Report> heard;  // during the next frame
    } steps[] = {
        {Tracked, {{NoPose, Tracked}}},   {Tracked, {}},
        {Extended, {{Tracked, Extended}}}, {Tracked, {{Extended, Tracked}}},
        {NoPose, {{Tracked, NoPose}}},     {Limited, {{NoPose, Limited}}},
    };
    for (const auto& s : steps) {
        // Marks the end of the log, so that only what this step's frame adds is compared.
        const std::size_t before = handler.reports.size();
        tracker.setStatus("page12", s.set);
        EXPECT_EQ(handler.reports.size(), before) << "nothing before the frame runs";
        tick();
        const std::vector<Report> heard(handler.reports.begin() + static_cast<std::ptrdiff_t>(before),
                                        handler.reports.end());
        EXPECT_EQ(heard, s.heard) << "after setting " << trackerStatusName(s.set);
        EXPECT_EQ(target.status(), s.set);
    }
    // Starts at 1 because entry 0 is the registration answer, which came in the start phase.
    for (std::size_t i = 1; i < handler.phases.size(); ++i) EXPECT_EQ(handler.phases[i], FramePhase::Events);

    // Set and set back between two frames: the tracker never saw a change.
    const std::size_t before = handler.reports.size();
    // The last row left the status at Limited, so setting Tracked and then Limited ends where it
    // began.
    tracker.setStatus("page12", Tracked);
    tracker.setStatus("page12", Limited);
    tick();
    EXPECT_EQ(handler.reports.size(), before);
}

TEST_F(ImageTargetTest, SwitchedOffTargetReportsNothingAndReadsNoPoseUntilSwitchedOn) {
    Recorder r;
    tracker.setStatus("page12", Tracked);
    tick();
    target.registerListener(r);
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_TRUE(tracker.searched("page12"));

    target.setTracking(false);
    // Takes effect without a tick, both in the status read here and in the tracker's search.
    EXPECT_EQ(target.status(), NoPose);
    EXPECT_FALSE(tracker.searched("page12"));
    tracker.setStatus("page12", Extended);
    tick();
    tracker.setStatus("page12", Tracked);
    tick();
    // The one report is the registration answer, so switching off is not reported as a loss
    // either.
    EXPECT_EQ(r.reports.size(), 1u) << "nothing while off";

    Recorder whileOff;
    target.registerListener(whileOff);
    // The tracker holds Tracked at this point, but a target that is off answers with NoPose.
    EXPECT_EQ(whileOff.reports, (std::vector<Report>{{NoPose, NoPose}}));

    target.setTracking(true);
    EXPECT_EQ(r.reports.size(), 1u) << "the report waits for the next frame";
    tick();
    // The listener last heard Tracked, yet the previous status is NoPose: switching off made the
    // target start over.
    EXPECT_EQ(r.reports.back(), (Report{NoPose, Tracked}));
    EXPECT_EQ(whileOff.reports.back(), (Report{NoPose, Tracked}));
    EXPECT_EQ(target.status(), Tracked);
    EXPECT_TRUE(tracker.searched("page12"));
}

TEST_F(ImageTargetTest, SwitchedOnWhileTheTrackerSeesNothingReportsNothing) {
    Recorder r;
    tracker.setStatus("page12", Tracked);
    tick();
    target.registerListener(r);
    target.setTracking(false);
    // The page is lost while the target is off, so switching on finds NoPose on both sides and has
    // no change to report.
    tracker.setStatus("page12", NoPose);
    target.setTracking(true);
    tick();
    EXPECT_EQ(r.reports.size(), 1u);
    // Off and on within one frame while in view: the page is reported again, as newly found.
    target.setTracking(false);
    target.setTracking(true);
    tracker.setStatus("page12", Tracked);
    tick();
    EXPECT_EQ(r.reports.back(), (Report{NoPose, Tracked}));
}

TEST_F(ImageTargetTest, UnregisteredListenerHearsNothingMoreAndDoubleRegistrationIsRefused) {
    Recorder r;
    ASSERT_TRUE(target.registerListener(r));
    EXPECT_FALSE(target.registerListener(r));
    // The size check matters as much as the result: a second answer would look like a new status
    // to the listener.
    EXPECT_EQ(r.reports.size(), 1u) << "a refused registration is not answered";
    EXPECT_EQ(target.listenerCount(), 1u);

    tracker.setStatus("page12", Tracked);
    tick();
    EXPECT_EQ(r.reports.size(), 2u) << "registered once, heard once";

    EXPECT_TRUE(target.unregisterListener(r));
    // The first call took the listener out, so the second finds nothing to remove and returns
    // false.
    EXPECT_FALSE(target.unregisterListener(r));
    EXPECT_FALSE(target.isRegistered(r));
    tracker.setStatus("page12", NoPose);
    tick();
    EXPECT_EQ(r.reports.size(), 2u);
}

TEST_F(ImageTargetTest, ListenerDestroyedWhileRegisteredIsNeverCalledAgain) {
    Node& handlerNode = app.createNode("Handler");
    auto& component = handlerNode.addComponent<RecorderComponent>();
    target.registerListener(component);
    Recorder survivor;
    target.registerListener(survivor);
    {
        Recorder shortLived;
        // The recorder goes out of scope while still registered, without an unregister call; its
        // destruction alone must take it off the target's list.
        target.registerListener(shortLived);
    }
    handlerNode.destroy();
    tick();  // the destroyed component's memory is released at the end of this frame
    // Three listeners were registered, and only the survivor is left.
    EXPECT_EQ(target.listenerCount(), 1u);

    tracker.setStatus("page12", Tracked);
    tick();  // under AddressSanitizer a call to either freed listener would fail here
    EXPECT_EQ(survivor.reports.back(), (Report{NoPose, Tracked}));
    EXPECT_EQ(target.listenerCount(), 1u);
}

TEST_F(ImageTargetTest, ListenerComponentDestroyedEarlierInTheSameReportDoesNotHearIt) {
    Recorder first;
    Node& handlerNode = app.createNode("Handler");
    auto& component = handlerNode.addComponent<RecorderComponent>();
    // Lives in the test because the component, with its own log, is gone once the tick returns.
    int heard = 0;
    component.heard = &heard;
    // The order of these two calls matters: the first listener must hear the change first, so that
    // its hook destroys the component before the component's turn.
    target.registerListener(first);
    target.registerListener(component);
    first.onReport = [&] { handlerNode.destroy(); };  // its memory stays until the frame ends
    tracker.setStatus("page12", Tracked);
    tick();
    // The registration answer and the change.
    EXPECT_EQ(first.reports.size(), 2u);
    EXPECT_EQ(heard, 1);  // only its registration answer
}

TEST_F(ImageTargetTest, ListenerThatUnregistersAnotherDuringAReportSilencesItAtOnce) {
    Recorder first, second;
    target.registerListener(first);
    target.registerListener(second);
    // Removes an entry from the list while the target is going through it, so the removal has to
    // count within the report under way.
    first.onReport = [&] { target.unregisterListener(second); };
    tracker.setStatus("page12", Tracked);
    tick();
    EXPECT_EQ(first.reports.size(), 2u);
    EXPECT_EQ(second.reports.size(), 1u);  // only its registration answer
}

TEST_F(ImageTargetTest, ListenerRegisteredDuringAReportHearsOnlyItsAnswer) {
    Recorder first, joiner;
    target.registerListener(first);
    // Adds a listener while the target is going through its list. The joiner is answered at once,
    // and the running report must not reach it as well.
    first.onReport = [&] { target.registerListener(joiner); };
    tracker.setStatus("page12", Tracked);
    tick();
    // The answer already reads Tracked, so the target takes on the new status before it calls its
    // listeners. A second, equal entry would mean the joiner was also called by the report.
    EXPECT_EQ(joiner.reports, (std::vector<Report>{{NoPose, Tracked}}));
}

TEST_F(ImageTargetTest, TargetDestroyedByItsOwnListenerStopsReportingSafely) {
    Node& other = app.createNode("Other");
    auto& otherTarget = other.addComponent<ImageTarget>();
    otherTarget.targetName = "page13";
    Recorder killer, next, otherListener;
    target.registerListener(killer);
    target.registerListener(next);
    otherTarget.registerListener(otherListener);
    // Destroys the target that is reporting at this moment, and also a second target that has yet
    // to publish in the same frame.
    killer.onReport = [&] {
        marker.destroy();
        other.destroy();
    };
    tracker.setStatus("page12", Tracked);
    tracker.setStatus("page13", Tracked);
    tick();
    EXPECT_EQ(killer.reports.size(), 2u);
    EXPECT_EQ(next.reports.size(), 1u) << "the target was gone before its turn";
    // Depends on the first target publishing before the one added later.
    EXPECT_EQ(otherListener.reports.size(), 1u) << "the other target was gone before it published";
    // Both targets have left the tracker, so the status change and tick below find no target to
    // report to.
    EXPECT_TRUE(tracker.targets().empty());
    tracker.setStatus("page12", NoPose);
    tick();
}

TEST(ImageTargetWithoutTracker, LogsTheFaultAndReadsNoPose) {
    App app;
    Node& marker = app.createNode("Marker");
    auto& target = marker.addComponent<ImageTarget>();
    // Logged when the component is added, before any frame has run.
    EXPECT_TRUE(app.log().contains("no tracker service", LogLevel::Error));
    Recorder r;
    target.registerListener(r);
    // Registration works without a tracker too and is answered in the usual way.
    EXPECT_EQ(r.reports, (std::vector<Report>{{NoPose, NoPose}}));
    app.tick(1.0 / 60);
    EXPECT_EQ(target.status(), NoPose);
}

TEST(ImageTargetRegistration, SceneDataNamesTheTargetAndBindsSetTracking) {
    App app;
    ScriptedTracker& tracker = installScriptedTracker(app);
    auto& target = app.createNode("Marker").addComponent<ImageTarget>();
    const TypeInfo* type = Registry::instance().find("ImageTarget");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->field("targetName"), nullptr);
    // The operation is registered as "SetTracking", while C++ code calls setTracking; scene data
    // has to use the registered name.
    const OperationInfo* op = type->operation("SetTracking");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->args, std::vector<std::string>{"bool"});
    target.targetName = "p";
    // Goes through the registry as scene data would, with one bool as args declares.
    op->invoke(target, {Value(false)});
    EXPECT_FALSE(target.trackingOn());
    EXPECT_FALSE(tracker.searched("p"));
    EXPECT_EQ(trackerStatusName(TrackerStatus::ExtendedTracked), "ExtendedTracked");
    // Pins the number as well as the name, so adding or moving enum values ahead of this one fails
    // here.
    EXPECT_EQ(static_cast<int>(TrackerStatus::ExtendedTracked), 4);
}
