/*
 * Runs coroutines and scheduled calls owned by a component through hand-driven app ticks, and
 * checks in which frame each step happens and when it ends. Routines write frame-stamped notes
 * into their owner's trace, while a shared count of live locals shows whether their coroutine
 * frames were released. Each test makes its own App, so frame numbers start again from 0, but the
 * live count is shared by all tests and has to be back at 0 when a test ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/App.h"

using namespace arbook;

namespace {
// With this step, seconds turn into frame numbers by multiplying by 60: 0.5 s is 30 frames.
constexpr double kRoutineFrame = 1.0 / 60;

// Counts live instances, to see that ended routines release their locals.
struct Probe {
    // Static, so a coroutine frame leaked by one test also upsets the counts expected by later
    // ones.
    static inline int live = 0;
    Probe() { ++live; }
    // Copies have to count as well, since each copy's destructor takes one off.
    Probe(const Probe&) { ++live; }
    ~Probe() { --live; }
};

class Owner : public Component {
public:
    std::vector<std::string> trace;
    // The stamp is the app's frame count at the time of the call, so "b@1" means b was noted in
    // frame 1.
    void note(const std::string& s) { trace.push_back(s + "@" + std::to_string(app().frameCount())); }
};

// Goes through three kinds of wait in turn. The Probe lives in the coroutine frame, so it is
// released when the body ends or when a suspended frame is destroyed.
Routine steps(Owner& o) {
    Probe p;
    o.note("a");
    co_await nextFrame();
    o.note("b");
    co_await endOfFrame();
    o.note("c");
    co_await seconds(0.5);
    o.note("d");
}

// The handle is taken by value and so copied into the coroutine frame, where it outlasts the
// caller's expression.
Routine waitsOn(Owner& o, RoutineHandle other) {
    co_await other;
    o.note("other ended");
}

Routine child(Owner& o) {
    o.note("child start");
    co_await nextFrame();
    co_await nextFrame();
    o.note("child end");
}

// Awaits the Routine itself rather than a handle to a started one: the child runs as part of this
// routine, and the parent goes on in the same frame in which the child ends.
Routine parent(Owner& o) {
    co_await child(o);
    o.note("parent after child");
}

// Has no end of its own, so it goes away by being stopped or destroyed while suspended. The tag is
// taken by value because a reference to the caller's temporary string would dangle after the first
// wait.
Routine forever(Owner& o, std::string tag) {
    Probe p;
    for (;;) {
        o.note(tag);
        co_await nextFrame();
    }
}
}  // namespace

TEST(Routine, EachWaitResumesWhereDocumented) {
    App app;
    Owner& o = app.createNode("n").addComponent<Owner>();
    const RoutineHandle h = o.startRoutine(steps(o));
    ASSERT_TRUE(h);
    EXPECT_EQ(o.trace, std::vector<std::string>{"a@0"});  // runs at once to the first wait
    app.tick(kRoutineFrame);  // frame 1: next frame, then end of that frame
    EXPECT_EQ(o.trace, (std::vector<std::string>{"a@0", "b@1", "c@1"}));
    int frames = 1;
    // The limit of 100 frames keeps the test from hanging if the routine never ends.
    while (o.routineRunning(h) && frames < 100) {
        app.tick(kRoutineFrame);
        ++frames;
    }
    // 0.5 s from frame 1 is frame 31 at 60 frames a second.
    EXPECT_EQ(o.trace.back(), "d@31");
    EXPECT_EQ(Probe::live, 0);
}

TEST(Routine, UntilChecksItsConditionFromTheNextFrame) {
    App app;
    Owner& o = app.createNode("n").addComponent<Owner>();
    bool ready = true;
    // The lambda captures nothing and gets all it needs as parameters. Captures would live in the
    // closure object, not in the coroutine frame, and could be gone when the routine resumes.
    auto r = [](Owner& own, bool& flag) -> Routine {
        co_await until([&flag] { return flag; });
        own.note("ready");
    };
    // The condition already holds here, yet nothing is noted: the first check comes with the next
    // tick, and by then the flag is false again.
    o.startRoutine(r(o, ready));
    EXPECT_TRUE(o.trace.empty());
    ready = false;
    app.tick(kRoutineFrame);
    app.tick(kRoutineFrame);
    EXPECT_TRUE(o.trace.empty());
    ready = true;
    app.tick(kRoutineFrame);
    EXPECT_EQ(o.trace, std::vector<std::string>{"ready@3"});
}

TEST(Routine, WaitingOnAnotherRoutineAndStartingOneInline) {
    App app;
    Owner& o = app.createNode("n").addComponent<Owner>();
    const RoutineHandle f = o.startRoutine(forever(o, "f"));
    o.startRoutine(waitsOn(o, f));
    o.startRoutine(parent(o));
    app.tick(kRoutineFrame);
    app.tick(kRoutineFrame);
    // Stopping counts as ending for whoever waits on the handle: the waiter resumes in the next
    // tick, frame 3. The routine f would not end otherwise.
    o.stopRoutine(f);
    app.tick(kRoutineFrame);
    const auto& t = o.trace;
    // The notes are searched for rather than compared as a whole list, because f adds its own note
    // in between.
    EXPECT_NE(std::find(t.begin(), t.end(), "child start@0"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "child end@2"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "parent after child@2"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "other ended@3"), t.end());
    EXPECT_EQ(app.routines().count(), 0u);
}

TEST(Routine, EndsWithDeactivationOrDestructionButNotWithTheSwitch) {
    App app;
    Node& n = app.createNode("n");
    Owner& o = n.addComponent<Owner>();
    o.startRoutine(forever(o, "x"));
    o.startRoutine(forever(o, "y"));  // two routines of one owner
    // The enabled switch leaves routines alone: both still run in frame 1, which is why y@1 is the
    // last note below.
    o.setEnabled(false);
    app.tick(kRoutineFrame);
    EXPECT_EQ(app.routines().countOf(&o), 2u);
    // Deactivation ends both routines at once, with their locals released before another tick.
    // Activating the node again does not bring them back.
    n.setActive(false);
    EXPECT_EQ(app.routines().countOf(&o), 0u);
    EXPECT_EQ(Probe::live, 0);
    n.setActive(true);
    app.tick(kRoutineFrame);  // ended routines never resume
    EXPECT_EQ(o.trace.back(), "y@1");

    o.startRoutine(forever(o, "z"));
    EXPECT_EQ(Probe::live, 1);
    // Destroying the node also releases the routine's locals at once, before the tick that
    // follows.
    n.destroy();
    EXPECT_EQ(Probe::live, 0);
    app.tick(kRoutineFrame);
}

TEST(Routine, StartingOnAnInactiveNodeIsRefused) {
    App app;
    Node& n = app.createNode("n");
    Owner& o = n.addComponent<Owner>();
    n.setActive(false);
    EXPECT_FALSE(o.startRoutine(forever(o, "x")));
    EXPECT_EQ(Probe::live, 0);
    EXPECT_TRUE(app.log().contains("routine not started", LogLevel::Error));
}

TEST(Routine, StoppingItselfEndsAtItsNextWait) {
    App app;
    Owner& o = app.createNode("n").addComponent<Owner>();
    // The routine reads its own handle once it has been returned to us.
    RoutineHandle h;
    // The address of h is passed because h is still empty when the coroutine is created. The
    // routine reads it after its first wait, when the assignment has been done.
    h = o.startRoutine([](Owner& own, RoutineHandle* me) -> Routine {
        co_await nextFrame();
        // A routine that stops itself is not cut off in mid-step: the note after this line is
        // still written, and the following wait is where it ends.
        own.stopRoutine(*me);
        own.note("after stop");
        co_await nextFrame();
        own.note("never");
    }(o, &h));
    app.tick(kRoutineFrame);
    app.tick(kRoutineFrame);
    EXPECT_EQ(o.trace, std::vector<std::string>{"after stop@1"});
    EXPECT_FALSE(o.routineRunning(h));
}

TEST(Routine, DroppedRoutinesReleaseTheirFrames) {
    {
        App app;
        Owner& o = app.createNode("n").addComponent<Owner>();
        { Routine unstarted = forever(o, "never"); }  // made and dropped without starting
        o.startRoutine(forever(o, "pending"));       // suspended when the app goes
        EXPECT_EQ(Probe::live, 1);
    }
    // LeakSanitizer also checks the frames themselves in the sanitizer build.
    EXPECT_EQ(Probe::live, 0);
}

TEST(Routine, ThrowingRoutineEndsAndIsLogged) {
    App app;
    Owner& o = app.createNode("n").addComponent<Owner>();
    o.startRoutine([]() -> Routine {
        co_await nextFrame();
        throw std::runtime_error("boom");
    }());
    // The exception does not come out of tick; it ends that routine and its message goes to the
    // log.
    app.tick(kRoutineFrame);
    EXPECT_EQ(app.routines().count(), 0u);
    EXPECT_TRUE(app.log().contains("boom", LogLevel::Error));
}

TEST(ScheduledCalls, FirstDelayThenPeriodUntilCancelled) {
    App app;
    Node& n = app.createNode("n");
    Owner& o = n.addComponent<Owner>();
    std::vector<std::uint64_t> frames;
    // First due after 1 s, frame 60, then each 0.5 s, frames 90 and 120. The 130 ticks stop short
    // of frame 150, which falls due while the node is inactive and makes the fourth call. Without
    // the cancel, the last 60 ticks would add frames 180 and 210.
    const TimerHandle t = o.schedule(1.0, 0.5, [&] { frames.push_back(app.frameCount()); });
    for (int i = 0; i < 130; ++i) app.tick(kRoutineFrame);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{60, 90, 120}));
    n.setActive(false);  // deactivation does not cancel
    for (int i = 0; i < 30; ++i) app.tick(kRoutineFrame);
    EXPECT_EQ(frames.size(), 4u);
    o.cancel(t);
    for (int i = 0; i < 60; ++i) app.tick(kRoutineFrame);
    EXPECT_EQ(frames.size(), 4u);
}

TEST(ScheduledCalls, DestroyingTheOwnerCancels) {
    App app;
    Node& n = app.createNode("n");
    Owner& o = n.addComponent<Owner>();
    int calls = 0;
    o.schedule(0.1, 0.1, [&] { ++calls; });
    // Destroyed before the first call falls due at 0.1 s, so none of the 30 ticks may run it.
    n.destroy();
    for (int i = 0; i < 30; ++i) app.tick(kRoutineFrame);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(app.timers().count(), 0u);
}

// Cancelling all of an owner's calls keeps the count of calls per owner right after single
// cancellations and one-off calls that fired: another owner's calls are never touched.
TEST(ScheduledCalls, CancelAllAfterSomeEndedTakesTheRestOfThatOwnerOnly) {
    App app;
    Owner& a = app.createNode("a").addComponent<Owner>();
    Owner& b = app.createNode("b").addComponent<Owner>();
    int aCalls = 0, bCalls = 0;
    a.schedule(0.0, 0.0, [&] { ++aCalls; });  // one-off, fires in the next frame
    const TimerHandle cancelled = a.schedule(0.0, 0.1, [&] { ++aCalls; });
    a.schedule(0.5, 0.1, [&] { ++aCalls; });
    b.schedule(0.5, 0.1, [&] { ++bCalls; });
    a.cancel(cancelled);
    app.tick(kRoutineFrame);
    app.tick(kRoutineFrame);
    EXPECT_EQ(aCalls, 1);
    // Of the four calls one was cancelled and the one-off has fired; a's call due at 0.5 s and b's
    // are left.
    EXPECT_EQ(app.timers().count(), 2u);
    a.cancelAllScheduled();
    EXPECT_EQ(app.timers().count(), 1u);
    // Adds 10 instead of 1, so a call that slipped through the second cancel would be told apart
    // from the others in the total.
    a.schedule(0.0, 0.0, [&] { aCalls += 10; });  // the owner may schedule again afterwards
    a.cancelAllScheduled();
    for (int i = 0; i < 60; ++i) app.tick(kRoutineFrame);
    EXPECT_EQ(aCalls, 1);
    EXPECT_GT(bCalls, 0);
    EXPECT_EQ(app.timers().count(), 1u);
}

TEST(ScheduledCalls, SeveralFallDueInOneLongFrame) {
    App app;
    Owner& o = app.createNode("n").addComponent<Owner>();
    int calls = 0;
    o.schedule(0.0, 0.1, [&] { ++calls; });
    app.tick(0.001);
    // A repeating call catches up on each period the frame passed over: time goes from 0.001 to
    // 0.351, giving three calls in this tick after the one in the first.
    app.tick(0.35);
    EXPECT_EQ(calls, 4);  // due at 0, 0.1, 0.2, 0.3
}
