/*
 * Exercises clip playback: time, pose, events, wrapping, clip loading and the messages logged on
 * failure. Tests typically write small JSON clips, put an Animation beside an EventProbe on one
 * node and advance frames with tick(count, seconds). The probe records each call together with the
 * clip time at that moment, so both the order and the timing of events can be checked. Clip files
 * have to be written before the Animation first loads them.
 */
#include "platform/anim/Animation.h"

#include <gtest/gtest.h>

#include "BookFixture.h"
#include "EventProbe.h"
#include "platform/Registry.h"

using namespace arbook;
using arbook::testing::BookFixture;
using arbook::testing::EventProbe;

// Animation events name their operation as text, so the probe's methods must be registered under
// those names to be reachable.
ARBOOK_REGISTER(EventProbe) {
    type.op("Mark", &EventProbe::Mark)
        .op("Scale", &EventProbe::Scale)
        .op("Say", &EventProbe::Say)
        .op("Ping", &EventProbe::Ping)
        .op("Act", &EventProbe::Act)
        .op("Two", &EventProbe::Two);
}

namespace {

// Frames of 0.25 s keep the playhead exact in binary floating point.
constexpr double kDt = 0.25;

// Supplies two stock clips, one that plays once and one that loops, and a node with a probe. Node
// and probe are built by member initialisers, before the constructor body writes the files.
class AnimationTest : public BookFixture {
protected:
    AnimationTest() {
        // Moves the node up by 1 over 1 s, with events at 0.5 and at the end.
        write("anim/rise.json", R"({
            "name": "Rise", "length": 1,
            "curves": [ { "property": "position",
                          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 1, 0] } ] } ],
            "events": [ { "time": 0.5, "function": "Mark", "arg": 1 }, { "time": 1, "function": "Mark", "arg": 2 } ]
        })");
        // Climbs 4 units per cycle, so a height shows how far into a cycle the pose is; the event
        // at time 0 marks the start of every cycle.
        write("anim/spin.json", R"({
            "name": "Spin", "length": 1, "wrap": "loop",
            "curves": [ { "property": "position",
                          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 4, 0] } ] } ],
            "events": [ { "time": 0, "function": "Mark", "arg": 0 } ]
        })");
    }

    // A node with an Animation of the given clips and an EventProbe that records the clip time.
    Animation& make(std::vector<std::string> clips, const std::string& timeOf = "Rise") {
        auto& anim = node.addComponent<Animation>();
        for (auto& c : clips) anim.clips.push_back(AssetPath{c});
        // The lambda keeps a reference to the Animation and looks the state up on each call. It
        // gives -1 when no clip of that name is loaded, which no expected time matches.
        probe.now = [&anim, timeOf] { return anim.state(timeOf) ? anim.state(timeOf)->time() : -1; };
        return anim;
    }

    // Must stay above probe: members are initialised in declaration order, and probe is added to
    // this node.
    Node& node = app.createNode("Model");
    EventProbe& probe = node.addComponent<EventProbe>();
};

TEST_F(AnimationTest, EventsFireWhenThePlayheadReachesThem) {
    Animation& anim = make({"anim/rise.json"});
    ASSERT_TRUE(anim.play("Rise"));
    // The playhead goes to 0.25 here, to 0.5 in the next tick, and through 0.75 to 1.0 in the last
    // two.
    tick(1, kDt);
    EXPECT_TRUE(probe.calls.empty());
    tick(1, kDt);
    ASSERT_EQ(probe.marks(), std::vector<int>{1});
    EXPECT_DOUBLE_EQ(probe.calls[0].at, 0.5);
    tick(2, kDt);
    EXPECT_EQ(probe.marks(), (std::vector<int>{1, 2}));
    EXPECT_DOUBLE_EQ(probe.calls[1].at, 1.0);
}

// The file lists the events out of time order, so playback must sort them. The two at 0.5 share a
// time and must keep their file order, 2 before 3.
TEST_F(AnimationTest, SeveralEventsPassedInOneFrameFireInOrder) {
    write("anim/many.json", R"({
        "name": "Many", "length": 2,
        "events": [ { "time": 0.75, "function": "Mark", "arg": 4 },
                    { "time": 0.25, "function": "Mark", "arg": 1 },
                    { "time": 0.5, "function": "Mark", "arg": 2 },
                    { "time": 0.5, "function": "Mark", "arg": 3 },
                    { "time": 1.5, "function": "Mark", "arg": 5 } ]
    })");
    Animation& anim = make({"anim/many.json"}, "Many");
    anim.play("Many");
    // One frame runs from 0 to 1.0 and passes four events; the fifth, at 1.5, waits for the second
    // frame.
    tick(1, 1.0);
    EXPECT_EQ(probe.marks(), (std::vector<int>{1, 2, 3, 4}));
    // Each receiver sees the clip at its event's time.
    ASSERT_EQ(probe.calls.size(), 4u);
    EXPECT_DOUBLE_EQ(probe.calls[0].at, 0.25);
    EXPECT_DOUBLE_EQ(probe.calls[3].at, 0.75);
    tick(1, 1.0);
    EXPECT_EQ(probe.marks(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(AnimationTest, AFrozenClipFiresNothingAndAnEventNeverFiresTwice) {
    Animation& anim = make({"anim/rise.json"});
    anim.play("Rise");
    tick(2, kDt);  // stops exactly on the event at 0.5
    ASSERT_EQ(probe.marks(), std::vector<int>{1});
    // Speed 0 holds the playhead on an event that has already fired. Four frames there must not
    // repeat it, and the clip still counts as playing.
    anim.state("Rise")->setSpeed(0);
    tick(4, kDt);
    EXPECT_EQ(probe.marks(), std::vector<int>{1});
    EXPECT_DOUBLE_EQ(anim.state("Rise")->time(), 0.5);
    EXPECT_TRUE(anim.isPlaying("Rise"));
    anim.state("Rise")->setSpeed(1);
    tick(1, kDt);
    EXPECT_EQ(probe.marks(), std::vector<int>{1});  // 0.5 is behind it
    // The clip went on from 0.5 to 0.75 in the tick before and reaches 1.0 here, where the end
    // event is due.
    tick(1, kDt);
    EXPECT_EQ(probe.marks(), (std::vector<int>{1, 2}));
}

TEST_F(AnimationTest, ALoopingClipWrapsItsPoseAndFiresItsEventsEveryCycle) {
    Animation& anim = make({"anim/spin.json"}, "Spin");
    anim.play("Spin");
    tick(5, kDt);  // 1.25 s
    AnimationState& s = *anim.state("Spin");
    // A looping clip's time keeps growing and is not wrapped; only the pose is. At 1.25 the pose
    // is taken at 0.25, so y is 4 * 0.25 = 1.
    EXPECT_DOUBLE_EQ(s.time(), 1.25);
    EXPECT_DOUBLE_EQ(s.normalizedTime(), 1.25);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(node.localPosition().y, 1.0f, 1e-5f);  // 0.25 into the second cycle
    // The event at 0 fired at the start and again at 1.0.
    EXPECT_EQ(probe.marks(), (std::vector<int>{0, 0}));
    // From 1.25 to 3.25 the playhead passes 2.0 and 3.0, which adds two events to the two already
    // recorded.
    tick(1, 2.0);  // two more cycles in one frame
    EXPECT_EQ(probe.marks().size(), 4u);
}

TEST_F(AnimationTest, AClipThatPlaysOnceKeepsItsLastPoseStopsAndRewinds) {
    Animation& anim = make({"anim/rise.json"});
    anim.play("Rise");
    tick(3, kDt);
    EXPECT_NEAR(node.localPosition().y, 0.75f, 1e-5f);
    // Six frames make 1.5 s for a clip of 1 s. The surplus is dropped: time returns to 0 while the
    // node stays at the end pose, y = 1.
    tick(3, kDt);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_DOUBLE_EQ(anim.state("Rise")->time(), 0.0);
    EXPECT_NEAR(node.localPosition().y, 1.0f, 1e-5f);
    EXPECT_EQ(probe.marks(), (std::vector<int>{1, 2}));  // the end event once
    // Played again, it starts over from 0 and fires its events again.
    anim.play("Rise");
    tick(4, kDt);
    EXPECT_EQ(probe.marks(), (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(AnimationTest, TimeAndSpeedCanBeSetAndAJumpSkipsEvents) {
    Animation& anim = make({"anim/rise.json"});
    // The state is there before play is called, so it can be fetched first; the same reference is
    // used throughout the test.
    AnimationState& s = *anim.state("Rise");
    anim.play("Rise");
    s.setTime(0.75);  // over the event at 0.5
    // Applies the pose for the new time at once, without a tick, and so without moving the
    // playhead.
    anim.sample();
    EXPECT_NEAR(node.localPosition().y, 0.75f, 1e-5f);
    s.setSpeed(0.5f);
    tick(1, kDt);
    // 0.75 + 0.25 * 0.5 = 0.875. The jump went over the event at 0.5, so nothing has been recorded
    // yet.
    EXPECT_DOUBLE_EQ(s.time(), 0.875);
    EXPECT_TRUE(probe.marks().empty());
    s.setSpeed(2);
    // 0.875 + 0.25 * 2 = 1.375 runs past the end, so the end event fires and the clip stops.
    tick(1, kDt);
    EXPECT_EQ(probe.marks(), std::vector<int>{2});
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimationTest, SettingTheTimeOntoAnEventFiresItOnTheNextMove) {
    Animation& anim = make({"anim/rise.json"});
    anim.play("Rise");
    // A time that was set counts as not yet passed, unlike one reached by playing: the event at
    // 0.5 is still due and fires when the clip moves on to 0.75.
    anim.state("Rise")->setTime(0.5);
    tick(1, kDt);
    EXPECT_EQ(probe.marks(), std::vector<int>{1});
}

TEST_F(AnimationTest, PlayingBackwardsPassesEventsInDescendingOrderAndStopsAtZero) {
    Animation& anim = make({"anim/rise.json"});
    AnimationState& s = *anim.state("Rise");
    anim.play("Rise");
    // Play starts at 0, so the playhead is moved to the end before the speed is reversed. The
    // event lying exactly at 1.0 then counts as passed on the way down.
    s.setTime(1.0);
    s.setSpeed(-1);
    // Two seconds back from 1.0 would end at -1; the clip stops at 0 instead, with the start pose.
    tick(1, 2.0);
    EXPECT_EQ(probe.marks(), (std::vector<int>{2, 1}));
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_NEAR(node.localPosition().y, 0.0f, 1e-5f);
}

TEST_F(AnimationTest, PlayByNameOfAMissingClipIsLoggedAndChangesNothing) {
    Animation& anim = make({"anim/rise.json"});
    anim.play("Rise");
    tick(1, kDt);
    // A failed play must leave the running clip alone: Rise is still playing at 0.25 below,
    // neither stopped nor rewound.
    EXPECT_FALSE(anim.play("Nope"));
    EXPECT_TRUE(logged("no clip called \"Nope\" (clips: Rise)"));
    EXPECT_TRUE(logged("Animation on \"Model\""));
    EXPECT_TRUE(anim.isPlaying("Rise"));
    EXPECT_DOUBLE_EQ(anim.state("Rise")->time(), 0.25);
}

TEST_F(AnimationTest, PlayingAnotherClipStopsTheFirstAndPlayingTheSameOneGoesOn) {
    Animation& anim = make({"anim/rise.json", "anim/spin.json"});
    EXPECT_EQ(anim.clipNames(), (std::vector<std::string>{"Rise", "Spin"}));
    anim.play("Rise");
    tick(2, kDt);
    // Switching clips stops the first one and rewinds it to 0, not just pauses it at 0.5.
    anim.play("Spin");
    EXPECT_FALSE(anim.isPlaying("Rise"));
    EXPECT_DOUBLE_EQ(anim.state("Rise")->time(), 0.0);
    tick(1, kDt);
    // Playing the clip that already runs is not a restart, so its time stays at 0.25.
    anim.play("Spin");
    EXPECT_DOUBLE_EQ(anim.state("Spin")->time(), 0.25);
    anim.stop();
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_DOUBLE_EQ(anim.state("Spin")->time(), 0.0);
}

TEST_F(AnimationTest, AReceiverThatStopsTheClipEndsThatFramesEvents) {
    write("anim/acts.json", R"({
        "name": "Acts", "length": 1,
        "events": [ { "time": 0.25, "function": "Act" }, { "time": 0.5, "function": "Mark", "arg": 1 } ]
    })");
    Animation& anim = make({"anim/acts.json"}, "Acts");
    // The callback runs in the middle of the frame's event pass. That frame would also reach the
    // event at 0.5, but stopping the clip must cancel it.
    probe.onAct = [&] { anim.stop(); };
    anim.play("Acts");
    tick(1, 1.0);
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(probe.calls[0].op, "Act");
    EXPECT_FALSE(anim.isPlaying());
}

// Disabling from inside a receiver pauses the pass, where stopping would end it. Two events share
// the time 0.25, so the test can tell whether the position within one moment is remembered too.
TEST_F(AnimationTest, AReceiverThatFreezesTheComponentLeavesTheRestDueForLater) {
    write("anim/acts.json", R"({
        "name": "Acts", "length": 1,
        "events": [ { "time": 0.25, "function": "Act" }, { "time": 0.25, "function": "Mark", "arg": 1 },
                    { "time": 0.75, "function": "Mark", "arg": 2 } ]
    })");
    Animation& anim = make({"anim/acts.json"}, "Acts");
    probe.onAct = [&] { anim.setEnabled(false); };
    anim.play("Acts");
    tick(1, 1.0);
    ASSERT_EQ(probe.calls.size(), 1u);
    // The playhead stays at the event that disabled the component, not at 1.0 where the frame
    // would have ended.
    EXPECT_DOUBLE_EQ(anim.state("Acts")->time(), 0.25);
    tick(3, kDt);
    EXPECT_EQ(probe.calls.size(), 1u);
    probe.onAct = nullptr;
    anim.setEnabled(true);
    // Moves from 0.25 to 0.5, which delivers only the Mark left over at 0.25; the next tick
    // reaches 0.75 and the last event.
    tick(1, kDt);
    // The event at the same moment comes now, the first one does not come again.
    EXPECT_EQ(probe.marks(), (std::vector<int>{1}));
    EXPECT_EQ(probe.calls.size(), 2u);
    tick(1, kDt);
    EXPECT_EQ(probe.marks(), (std::vector<int>{1, 2}));
}

// Six events share one moment and four reach the probe. The text "seven" for an int and the
// operation with two parameters are refused with a log line, and neither keeps the events after it
// from firing.
TEST_F(AnimationTest, EventArgumentsReachTheOperationsAsBindingsConvertThem) {
    write("anim/args.json", R"({
        "name": "Args", "length": 1,
        "events": [ { "time": 0.25, "function": "Scale", "arg": 2 },
                    { "time": 0.25, "function": "Say", "arg": "door" },
                    { "time": 0.25, "function": "Mark" },
                    { "time": 0.25, "function": "Mark", "arg": "seven" },
                    { "time": 0.25, "function": "Ping", "arg": 3 },
                    { "time": 0.25, "function": "Two", "arg": 1 } ]
    })");
    Animation& anim = make({"anim/args.json"}, "Args");
    anim.play("Args");
    tick(1, 0.5);
    ASSERT_EQ(probe.calls.size(), 4u);
    EXPECT_EQ(probe.calls[0].op, "Scale");
    // std::get throws when the variant holds another type, so this also checks that the JSON
    // number 2 arrived as a float.
    EXPECT_FLOAT_EQ(std::get<float>(probe.calls[0].arg), 2.0f);
    EXPECT_EQ(std::get<std::string>(probe.calls[1].arg), "door");
    EXPECT_EQ(std::get<int>(probe.calls[2].arg), 0);  // no arg: the type's zero
    EXPECT_EQ(probe.calls[3].op, "Ping");
    EXPECT_TRUE(logged("EventProbe.Mark takes int, the event passes string"));
    EXPECT_TRUE(logged("EventProbe.Two takes 2 arguments"));
}

TEST_F(AnimationTest, EveryComponentWithTheOperationReceivesTheEventAndAnUnheardEventIsLoggedOnce) {
    EventProbe& second = node.addComponent<EventProbe>();
    // A disabled component still receives events: the second probe must record the same marks as
    // the first.
    second.setEnabled(false);
    write("anim/loop.json", R"({
        "name": "Loop", "length": 0.5, "wrap": "loop",
        "events": [ { "time": 0.25, "function": "Mark", "arg": 9 }, { "time": 0.25, "function": "Nobody" } ]
    })");
    Animation& anim = make({"anim/loop.json"}, "Loop");
    anim.play("Loop");
    // Four frames cover 1 s, two cycles of 0.5 s, so the events at 0.25 come round twice. Mark is
    // recorded twice, while the complaint about Nobody appears once.
    tick(4, kDt);
    EXPECT_EQ(probe.marks(), (std::vector<int>{9, 9}));
    EXPECT_EQ(second.marks(), (std::vector<int>{9, 9}));
    EXPECT_EQ(count("no component there has an operation of that name"), 1);
    EXPECT_TRUE(logged("animation event \"Nobody\" of clip \"Loop\""));
}

// Paths are relative to the node with the Animation; a curve without a path moves that node
// itself. One curve names a node that does not exist, and the others must work regardless.
TEST_F(AnimationTest, CurvesAnimateRotationScaleAndTheActiveFlagOfNodesBelow) {
    Node& arm = app.createNode("Arm", &node);
    Node& lid = app.createNode("Lid", &arm);
    write("anim/parts.json", R"({
        "name": "Parts", "length": 1,
        "curves": [
            { "path": "Arm", "property": "rotation",
              "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 90, 0] } ] },
            { "property": "scale", "keys": [ { "time": 0, "value": [1, 1, 1] }, { "time": 1, "value": [3, 3, 3] } ] },
            { "path": "Arm/Lid", "property": "active",
              "keys": [ { "time": 0, "value": true }, { "time": 0.5, "value": false } ] },
            { "path": "Gone", "property": "position", "keys": [ { "time": 0, "value": [1, 1, 1] } ] }
        ]
    })");
    Animation& anim = make({"anim/parts.json"}, "Parts");
    anim.play("Parts");
    tick(1, kDt);
    // A quarter of the way through, rotation is 90 * 0.25 = 22.5 and scale is 1 + 2 * 0.25 = 1.5.
    EXPECT_NEAR(arm.localEulerAngles().y, 22.5f, 1e-3f);
    EXPECT_NEAR(node.localScale().x, 1.5f, 1e-5f);
    EXPECT_TRUE(lid.activeSelf());
    tick(1, kDt);
    EXPECT_FALSE(lid.activeSelf());  // a step at 0.5, not a blend
    tick(1, kDt);
    // The missing node is met by three frames but logged a single time.
    EXPECT_EQ(count("no node \"Gone\" below it to animate"), 1);
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheFirstClipAtFirstActivation) {
    Animation& anim = make({"anim/spin.json", "anim/rise.json"}, "Spin");
    // Set before the first tick, because that is when the node first becomes active and the clip
    // is chosen. Spin is first in the list, so it is the one to start.
    anim.playAutomatically = true;
    tick(1, kDt);
    EXPECT_TRUE(anim.isPlaying("Spin"));
}

TEST_F(AnimationTest, NothingAdvancesWhileTheNodeIsInactive) {
    Animation& anim = make({"anim/rise.json"});
    anim.play("Rise");
    node.setActive(false);
    tick(3, kDt);
    EXPECT_DOUBLE_EQ(anim.state("Rise")->time(), 0.0);
    node.setActive(true);
    tick(1, kDt);
    // Time spent inactive is not caught up: only the one frame after reactivation counts.
    EXPECT_DOUBLE_EQ(anim.state("Rise")->time(), 0.25);
}

// Each case pairs a broken file with a piece of the message it must cause. The expected texts name
// the faulty key with its position, such as curves[0].keys[1], so the file can be mended from the
// log.
TEST_F(AnimationTest, BadClipFilesAreLoggedNamingTheFileAndLeaveTheAnimationEmpty) {
    const struct {
        const char* name;
        const char* text;  // nullptr: no file at all
        const char* expect;
    } cases[] = {
        {"missing file", nullptr, "file not found"},
        {"not json", "{ \"length\": ", "not valid JSON"},
        {"no length", R"({ "name": "A" })", "length: missing"},
        {"zero length", R"({ "length": 0 })", "length must be greater than 0"},
        {"bad wrap", R"({ "length": 1, "wrap": "pingpong" })", "wrap: \"pingpong\" is not once or loop"},
        {"unknown key", R"({ "length": 1, "speed": 2 })", "speed: unknown key"},
        {"bad property", R"({ "length": 1, "curves": [ { "property": "colour", "keys": [] } ] })",
         "curves[0].property: \"colour\""},
        {"keys out of order",
         R"({ "length": 1, "curves": [ { "property": "scale", "keys": [
              { "time": 0.5, "value": [1, 1, 1] }, { "time": 0.25, "value": [1, 1, 1] } ] } ] })",
         "curves[0].keys[1].time must be later"},
        {"short vector", R"({ "length": 1, "curves": [ { "property": "scale", "keys": [
              { "time": 0, "value": [1, 1] } ] } ] })",
         "three numbers"},
        {"event past the end", R"({ "length": 1, "events": [ { "time": 2, "function": "Mark" } ] })",
         "events[0].time lies outside the clip"},
        {"event without function", R"({ "length": 1, "events": [ { "time": 0.5 } ] })",
         "events[0].function: missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("bad/") + c.name + ".json";
        if (c.text) write(file, c.text);
        // Limits the log searches below to lines written from here on, so a message from an
        // earlier case cannot satisfy this one.
        const auto from = app.log().nextSeq();
        Node& n = app.createNode(c.name);
        auto& anim = n.addComponent<Animation>();
        anim.clips = {AssetPath{file}};
        // Asking for the names is what loads the clips here, since no tick has run; the log checks
        // must therefore come after it.
        EXPECT_TRUE(anim.clipNames().empty());
        EXPECT_TRUE(app.log().contains("clip \"" + file + "\": ", LogLevel::Error, from));
        EXPECT_TRUE(app.log().contains(c.expect, LogLevel::Error, from));
        EXPECT_FALSE(anim.play("A"));
        // A frame with no usable clip must pass without trouble.
        tick(1, kDt);
    }
}

TEST_F(AnimationTest, AClipPathOutsideTheBookIsRefused) {
    // A relative path that climbs out and an absolute path are refused for different reasons, each
    // with its own message.
    Animation& anim = make({"../outside.json", "/etc/passwd"});
    EXPECT_TRUE(anim.clipNames().empty());
    EXPECT_TRUE(logged("\"../outside.json\" climbs out of the book"));
    EXPECT_TRUE(logged("\"/etc/passwd\" is not a path inside the book"));
}

TEST_F(AnimationTest, ChangingTheClipListLoadsTheNewClipsAndKeepsTheStatesOfThoseThatStay) {
    Animation& anim = make({"anim/rise.json"});
    anim.play("Rise");
    tick(1, kDt);
    // The list is changed directly, with no call to announce it; the Animation has to notice by
    // itself when it is next asked.
    anim.clips.push_back(AssetPath{"anim/spin.json"});
    EXPECT_EQ(anim.clipNames(), (std::vector<std::string>{"Rise", "Spin"}));
    // Rise must keep its old state: reloading the whole list would put it back to 0 and stop it.
    EXPECT_DOUBLE_EQ(anim.state("Rise")->time(), 0.25);
    EXPECT_TRUE(anim.isPlaying("Rise"));
}

}  // namespace
