/*
 * Drives an Animator through a real App: controller and clip JSON go into a temporary book folder,
 * parameters are set on the component, and app ticks move it on. The expected values fix an order
 * within a frame: transitions are tested first, at most one is taken, and then the state now
 * current advances by the frame time, poses its nodes and sends its events. Several checks run
 * without a tick, because loading the controller, play() and rebind() show their results at once.
 * The fixture's two nodes, Body and its child Head, are what the shared clips move.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include "BookFixture.h"
#include "EventProbe.h"

using namespace arbook;
using arbook::testing::BookFixture;
using arbook::testing::EventProbe;

namespace {

// A quarter second is exact in binary, so sums of frames can be compared with EXPECT_DOUBLE_EQ.
// Four frames make one pass through a one-second clip.
constexpr double kAnimatorDt = 0.25;

// Gives each test the shared model and clips plus a Body/Head pair. The node members are
// initialised from the base class's app before the constructor body runs, which is why that body
// can already use head.
class AnimatorTest : public BookFixture {
protected:
    AnimatorTest() {
        // Idle moves Body along z only and loops, while Walk uses x from 5 to 6, so a position
        // alone tells which of the two posed the node.
        write("anim/idle.json", R"({ "name": "Idle", "length": 1, "wrap": "loop",
            "curves": [ { "property": "position",
                          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 0, 1] } ] } ] })");
        // Walk names no wrap mode and plays once, holding its end. Its second curve addresses the
        // child by path, and its single key gives a constant scale of 2. The event lies at 0.5,
        // which is reached on the second quarter-second frame.
        write("anim/walk.json", R"({ "name": "Walk", "length": 1,
            "curves": [ { "property": "position",
                          "keys": [ { "time": 0, "value": [5, 0, 0] }, { "time": 1, "value": [6, 0, 0] } ] },
                        { "path": "Head", "property": "scale", "keys": [ { "time": 0, "value": [2, 2, 2] } ] } ],
            "events": [ { "time": 0.5, "function": "Mark", "arg": 7 } ] })");
        // Run and Air have no clip, so they show how a state keeps time without one. Many tests
        // depend on details here: Go is used only by Walk, Jump works from any state, and Walk's
        // exit leads back to defaultState.
        write("anim/model.json", R"({
            "parameters": [ { "name": "State", "type": "int", "default": 0 },
                            { "name": "Go", "type": "trigger" },
                            { "name": "Jump", "type": "trigger" } ],
            "states": [ { "name": "Idle", "clip": "anim/idle.json" },
                        { "name": "Walk", "clip": "anim/walk.json" },
                        { "name": "Run", "speed": 2 },
                        { "name": "Air" } ],
            "defaultState": "Idle",
            "transitions": [
                { "from": "any", "to": "Air", "conditions": [ { "param": "Jump" } ], "canTransitionToSelf": false },
                { "from": "Idle", "to": "Walk", "conditions": [ { "param": "State", "op": "equals", "value": 1 } ] },
                { "from": "Walk", "to": "Run", "conditions": [ { "param": "Go" } ] },
                { "from": "Walk", "to": "exit", "conditions": [ { "param": "State", "op": "less", "value": 1 } ] },
                { "from": "Air", "to": "Idle", "exitTime": 1.0 }
            ] })");
        // The loaded scale that RebindReturnsToTheDefaultStatePoseAndParameters expects back. It
        // has to differ from Walk's 2 for that check to mean anything.
        head.setLocalScale({1, 1, 1});
    }

    // The controller path is assigned after the component has been added, so the animator has to
    // pick it up later, on first use or on the next frame.
    Animator& make(const std::string& controller = "anim/model.json") {
        auto& a = body.addComponent<Animator>();
        a.controller = AssetPath{controller};
        return a;
    }

    // Body must be declared before Head, because members are initialised in declaration order and
    // Head takes Body as its parent.
    Node& body = app.createNode("Body");
    Node& head = app.createNode("Head", &body);
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
    Animator& a = make();
    EXPECT_TRUE(a.hasController());
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(a.getInteger("State"), 0);
    // Two frames give 0.5 s of a one-second clip, so z is halfway from 0 to 1. The first frame
    // already counts towards the time.
    tick(2, kAnimatorDt);
    EXPECT_DOUBLE_EQ(a.normalizedTime(), 0.5);
    EXPECT_NEAR(body.localPosition().z, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, IntegerConditionsDecideTransitions) {
    // No defaultState is given, so the first state, A, is where each animator begins. The order of
    // the transitions matters as well: the Ne conditions also hold for 1 and -1, and those values
    // reach Eq and Lt only because these are listed earlier.
    write("anim/ints.json", R"({
        "parameters": [ { "name": "N", "type": "int", "default": 5 } ],
        "states": [ { "name": "A" }, { "name": "Eq" }, { "name": "Ne" }, { "name": "Gt" }, { "name": "Lt" } ],
        "transitions": [
            { "from": "A", "to": "Eq", "conditions": [ { "param": "N", "op": "equals", "value": 1 } ] },
            { "from": "A", "to": "Gt", "conditions": [ { "param": "N", "op": "greater", "value": 10 } ] },
            { "from": "A", "to": "Lt", "conditions": [ { "param": "N", "op": "less", "value": 0 } ] },
            { "from": "A", "to": "Ne", "conditions": [ { "param": "N", "op": "notEqual", "value": 5 },
                                                     { "param": "N", "op": "less", "value": 10 } ] } ] })");
    const struct {
        int value;
        // Boundary values are included on purpose. 10 is not greater than 10 and also fails Ne's
        // "less than 10", so it stays in A; 0 is not less than 0 and falls through to Ne; 5 fails
        // notEqual.
        const char* state;
    } cases[] = {{5, "A"}, {1, "Eq"}, {11, "Gt"}, {10, "A"}, {-1, "Lt"}, {0, "Ne"}, {9, "Ne"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Node& n = app.createNode("n");
        auto& a = n.addComponent<Animator>();
        a.controller = AssetPath{"anim/ints.json"};
        // Set before the first tick, so the very first frame already decides with this value
        // instead of the default 5.
        a.setInteger("N", c.value);
        tick(1, kAnimatorDt);
        EXPECT_EQ(a.currentStateName(), c.state);
        n.destroy();
    }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesIt) {
    Animator& a = make();
    a.setTrigger("Go");  // Idle has no transition on Go: it stays set
    tick(2, kAnimatorDt);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_TRUE(a.isTriggerSet("Go"));
    // Go is still pending from before. It must not carry the animator through Walk to Run within
    // this one frame.
    a.setInteger("State", 1);
    tick(1, kAnimatorDt);
    EXPECT_EQ(a.currentStateName(), "Walk");
    tick(1, kAnimatorDt);  // at most one transition per frame: Walk -> Run now
    EXPECT_EQ(a.currentStateName(), "Run");
    EXPECT_FALSE(a.isTriggerSet("Go"));
    // The count records calls to setTrigger, so consuming the trigger does not lower it.
    EXPECT_EQ(a.triggerCount("Go"), 1);
    // Run plays at twice the speed of its one-second empty clip.
    EXPECT_DOUBLE_EQ(a.normalizedTime(), 0.5);
}

TEST_F(AnimatorTest, ResetTriggerClearsAPendingTrigger) {
    Animator& a = make();
    a.setInteger("State", 1);
    tick(1, kAnimatorDt);
    a.setTrigger("Go");
    a.resetTrigger("Go");
    // The animator is in Walk, where a pending Go would lead to Run on the first of these frames.
    tick(2, kAnimatorDt);
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_EQ(a.triggerCount("Go"), 1);
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndMayRefuseToRestartTheirTarget) {
    Animator& a = make();
    // Both the Idle to Walk condition and the Jump trigger hold in the same frame, so only the
    // precedence of "any" decides the result.
    a.setInteger("State", 1);
    a.setTrigger("Jump");
    tick(1, kAnimatorDt);
    EXPECT_EQ(a.currentStateName(), "Air");  // not Walk
    tick(1, kAnimatorDt);
    a.setTrigger("Jump");
    tick(1, kAnimatorDt);
    // Already in Air, and the transition may not restart it: the trigger waits, the time runs on.
    EXPECT_EQ(a.currentStateName(), "Air");
    EXPECT_TRUE(a.isTriggerSet("Jump"));
    // Air was entered three frames ago and has run 3 x 0.25 s. A restart on the last frame would
    // have shown 0.25.
    EXPECT_DOUBLE_EQ(a.normalizedTime(), 0.75);
}

TEST_F(AnimatorTest, ExitTimeAndExitLeadBackToTheDefaultState) {
    Animator& a = make();
    a.setTrigger("Jump");
    tick(1, kAnimatorDt);
    ASSERT_EQ(a.currentStateName(), "Air");
    // The entering frame brought Air to 0.25, and these three bring it to 1.0. Transitions are
    // tested before the time moves, so the exit time of 1.0 is not yet met when the last of them
    // begins.
    tick(3, kAnimatorDt);  // Air reaches normalised time 1 on its fourth frame ...
    EXPECT_EQ(a.currentStateName(), "Air");
    tick(1, kAnimatorDt);  // ... and leaves it on the next
    EXPECT_EQ(a.currentStateName(), "Idle");
    a.setInteger("State", 1);
    tick(1, kAnimatorDt);
    ASSERT_EQ(a.currentStateName(), "Walk");
    // This makes Walk's "less than 1" exit hold, and also keeps Idle from leading straight back to
    // Walk.
    a.setInteger("State", 0);
    tick(1, kAnimatorDt);
    EXPECT_EQ(a.currentStateName(), "Idle");  // through the exit
}

TEST_F(AnimatorTest, TheCurrentStatesClipPosesTheNodesAndFiresItsEvents) {
    EventProbe& probe = body.addComponent<EventProbe>();
    Animator& a = make();
    a.setInteger("State", 1);
    tick(1, kAnimatorDt);  // Walk entered and moved on by one frame
    // Walk's x runs from 5 to 6 in a second, so 0.25 s gives 5.25.
    EXPECT_NEAR(body.localPosition().x, 5.25f, 1e-5f);
    EXPECT_NEAR(head.localScale().x, 2.0f, 1e-5f);
    // The time reaches 0.5, exactly where the event lies, and that frame sends it.
    tick(1, kAnimatorDt);
    EXPECT_EQ(probe.marks(), std::vector<int>{7});
    tick(4, kAnimatorDt);  // past the end of a clip that plays once: the pose holds, the time runs on
    EXPECT_NEAR(body.localPosition().x, 6.0f, 1e-5f);
    EXPECT_DOUBLE_EQ(a.normalizedTime(), 1.5);
    // Still a single mark: the time running on past the end does not replay the clip's events.
    EXPECT_EQ(probe.marks(), std::vector<int>{7});
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStatePoseAndParameters) {
    // A position that neither clip produces, set before the animator exists. After the rebind,
    // Idle's first key decides the position, so 9 must not come back.
    body.setLocalPosition({9, 9, 9});
    Animator& a = make();
    a.setInteger("State", 1);
    tick(2, kAnimatorDt);
    ASSERT_EQ(a.currentStateName(), "Walk");
    ASSERT_NEAR(head.localScale().x, 2.0f, 1e-5f);
    a.setTrigger("Go");
    // No tick follows before the checks: state, parameters and pose must all be restored by the
    // call itself.
    a.rebind();
    EXPECT_EQ(a.rebindCount(), 1);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_DOUBLE_EQ(a.normalizedTime(), 0.0);
    EXPECT_EQ(a.getInteger("State"), 0);
    EXPECT_FALSE(a.isTriggerSet("Go"));
    EXPECT_EQ(a.triggerCount("Go"), 1);  // the count of sets is history, not state
    // Head's scale is animated only by Walk: it gets its loaded value back; the body takes Idle's first
    // frame.
    EXPECT_NEAR(head.localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body.localPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(body.localPosition().z, 0.0f, 1e-5f);
}

TEST_F(AnimatorTest, AReceiverThatRebindsEndsTheEventsOfTheStateItLeft) {
    // Two events in one clip, so that a single long frame has both due and the first receiver can
    // act before the second is sent.
    write("anim/acts.json", R"({ "name": "Acts", "length": 1,
        "events": [ { "time": 0.25, "function": "Act" }, { "time": 0.5, "function": "Mark", "arg": 1 } ] })");
    write("anim/acts-model.json",
          R"({ "states": [ { "name": "Start" }, { "name": "Acting", "clip": "anim/acts.json" } ] })");
    EventProbe& probe = body.addComponent<EventProbe>();
    Animator& a = make("anim/acts-model.json");
    // The probe records Act before it runs this callback, so the call that rebinds is itself
    // counted.
    probe.onAct = [&] { a.rebind(); };
    ASSERT_TRUE(a.play("Acting"));
    // One frame of a whole second passes both 0.25 and 0.5. After Act has rebound the animator,
    // Mark belongs to a state that was left and is dropped, leaving one call.
    tick(1, 1.0);
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(a.currentStateName(), "Start");
    // The rest of the long frame is not added to Start either: it remains at the beginning.
    EXPECT_DOUBLE_EQ(a.normalizedTime(), 0.0);
    EXPECT_EQ(a.rebindCount(), 1);
}

TEST_F(AnimatorTest, ADisabledAnimatorIsFrozen) {
    EventProbe& probe = body.addComponent<EventProbe>();
    Animator& a = make();
    a.setInteger("State", 1);
    tick(1, kAnimatorDt);
    ASSERT_EQ(a.currentStateName(), "Walk");
    const Vec3 pose = body.localPosition();
    a.setEnabled(false);
    // Parameters are still accepted while disabled; only the evaluation stops. The trigger waits
    // and is taken on the first frame after enabling.
    a.setTrigger("Go");
    tick(4, kAnimatorDt);
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_DOUBLE_EQ(a.normalizedTime(), 0.25);
    EXPECT_EQ(body.localPosition(), pose);
    // Walk was frozen at 0.25, ahead of its event at 0.5, so the four frames of a full second must
    // not send it.
    EXPECT_TRUE(probe.calls.empty());
    a.setEnabled(true);
    tick(1, kAnimatorDt);
    EXPECT_EQ(a.currentStateName(), "Run");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndAnUnknownStateIsLogged) {
    Animator& a = make();
    EXPECT_TRUE(a.play("Run"));
    EXPECT_EQ(a.currentStateName(), "Run");
    // A name that is not found returns false, logs an error and leaves the current state alone.
    EXPECT_FALSE(a.play("Fly"));
    EXPECT_TRUE(logged("Animator on \"Body\": no state called \"Fly\""));
    EXPECT_EQ(a.currentStateName(), "Run");
}

TEST_F(AnimatorTest, ParametersTheControllerDoesNotDeclareAreWarnedOnceAndKindsAreChecked) {
    Animator& a = make();
    a.setInteger("Speed", 3);
    a.setInteger("Speed", 4);
    // An undeclared parameter is stored all the same; the warning does not reject the value, and
    // the second write does not repeat it.
    EXPECT_EQ(a.getInteger("Speed"), 4);
    EXPECT_EQ(count("the controller has no parameter \"Speed\"", LogLevel::Warning), 1);
    a.setInteger("Go", 1);
    a.setTrigger("State");
    EXPECT_TRUE(logged("parameter \"Go\" is not an int"));
    EXPECT_TRUE(logged("parameter \"State\" is not a trigger"));
    // A write of the wrong kind is refused, unlike one to an undeclared name: neither parameter
    // changes and no trigger is counted.
    EXPECT_EQ(a.getInteger("Go"), 0);
    EXPECT_EQ(a.triggerCount("State"), 0);
    EXPECT_EQ(a.integers().at("State"), 0);
}

TEST_F(AnimatorTest, WithoutAControllerItKeepsAndCountsParameters) {
    auto& a = body.addComponent<Animator>();
    a.setInteger("State", 5);
    a.setTrigger("Action");
    a.setTrigger("Action");
    // With nothing to evaluate them, triggers are not consumed by ticks, so both sets are counted
    // and the trigger stays pending.
    tick(2, kAnimatorDt);
    EXPECT_FALSE(a.hasController());
    EXPECT_EQ(a.integers().at("State"), 5);
    EXPECT_EQ(a.triggerCount("Action"), 2);
    EXPECT_TRUE(a.isTriggerSet("Action"));
    EXPECT_EQ(a.currentStateName(), "");
    a.rebind();
    EXPECT_EQ(a.rebindCount(), 1);
    // There is no declared default to return to, so the value reads as 0 after the rebind.
    EXPECT_EQ(a.getInteger("State"), 0);
    EXPECT_FALSE(a.isTriggerSet("Action"));
    // Undeclared names draw a warning only when a controller is there to declare them.
    EXPECT_EQ(app.log().lines().size(), 0u);
}

TEST_F(AnimatorTest, AStateWhoseClipIsMissingIsLoggedAndRunsWithoutOne) {
    write("anim/gap.json", R"({ "states": [ { "name": "A", "clip": "anim/none.json" } ] })");
    Animator& a = make("anim/gap.json");
    tick(2, kAnimatorDt);  // loaded on first use
    EXPECT_TRUE(logged("state \"A\": clip \"anim/none.json\": file not found"));
    EXPECT_EQ(a.currentStateName(), "A");
    // The state keeps time as one without a clip does, over one second: two frames give 0.5.
    EXPECT_DOUBLE_EQ(a.normalizedTime(), 0.5);
}

TEST_F(AnimatorTest, BadControllerFilesAreLoggedNamingTheFile) {
    const struct {
        const char* name;
        const char* text;
        // Part of the expected message. Where it names a position, such as
        // transitions[0].conditions[0], the author of the JSON is led to the faulty element.
        const char* expect;
    } cases[] = {
        {"no states", R"({ "parameters": [] })", "states: missing"},
        {"empty states", R"({ "states": [] })", "at least one state"},
        {"twin states", R"({ "states": [ { "name": "A" }, { "name": "A" } ] })",
         "a second state called \"A\""},
        {"reserved name", R"({ "states": [ { "name": "exit" } ] })",
         "states[0].name must be a name other than"},
        {"bad default", R"({ "states": [ { "name": "A" } ], "defaultState": "B" })",
         "defaultState: no state called"},
        {"bad param type",
         R"({ "parameters": [ { "name": "P", "type": "float" } ], "states": [ { "name": "A" } ] })",
         "parameters[0].type: \"float\""},
        {"unknown target",
         R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "B", "exitTime": 1 } ] })",
         "transitions[0].to: no state called \"B\""},
        {"unknown param",
         R"({ "states": [ { "name": "A" } ],
              "transitions": [ { "from": "A", "to": "A", "conditions": [ { "param": "Q" } ] } ] })",
         "transitions[0].conditions[0].param: no parameter called \"Q\""},
        {"trigger with op",
         R"({ "parameters": [ { "name": "T", "type": "trigger" } ], "states": [ { "name": "A" } ],
              "transitions": [ { "from": "A", "to": "A",
                                 "conditions": [ { "param": "T", "op": "equals", "value": 1 } ] } ] })",
         "is a trigger; its condition has no op or value"},
        {"bad op",
         R"({ "parameters": [ { "name": "N", "type": "int" } ], "states": [ { "name": "A" } ],
              "transitions": [ { "from": "A", "to": "A",
                                 "conditions": [ { "param": "N", "op": "atLeast", "value": 1 } ] } ] })",
         ".op: \"atLeast\""},
        {"unguarded", R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "A" } ] })",
         "a transition needs conditions or an exitTime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("bad/") + c.name + ".json";
        write(file, c.text);
        // Remembers where the log stands, so that errors from earlier cases cannot satisfy this
        // one.
        const auto from = app.log().nextSeq();
        Node& n = app.createNode(c.name);
        auto& a = n.addComponent<Animator>();
        a.controller = AssetPath{file};
        // Asking is enough to load and reject the file; no tick has run yet.
        EXPECT_FALSE(a.hasController());
        EXPECT_TRUE(app.log().contains("controller \"" + file + "\": ", LogLevel::Error, from));
        EXPECT_TRUE(app.log().contains(c.expect, LogLevel::Error, from));
        // A rejected controller leaves the animator usable but without a state: setting a
        // parameter and ticking must do no harm.
        a.setInteger("N", 1);
        tick(1, kAnimatorDt);
        EXPECT_EQ(a.currentStateName(), "");
    }
}

}  // namespace
