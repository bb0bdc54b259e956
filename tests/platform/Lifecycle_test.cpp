/*
 * Checks the order in which components receive their lifecycle hooks, by having recorders write
 * each hook into a shared trace that is compared with an expected string. Tests change the scene
 * directly or from inside a hook through the recorder's one-shot during callback, then advance the
 * app by whole frames. Most clear the trace just before the action of interest, so that earlier
 * create, enable and start lines don't appear in the comparison. Within a frame the phases are
 * start, update, late update and gui, and each phase passes over all its components before the
 * next begins.
 */
#include <gtest/gtest.h>

#include "platform/HookRecorder.h"

using namespace arbook;
using arbook::test::HookRecorder;
using arbook::test::Trace;

namespace {
constexpr double kFrame = 1.0 / 60;

// Builds a scene detached from the app, as the loader does, so that hooks run at adoption.
class StagedSource : public SceneSource {
public:
    // Left empty, it makes stage return nothing, which the app treats as a failed load.
    std::function<void(App&, StagedScene&)> build;
    std::optional<StagedScene> stage(App& app, std::string_view) override {
        StagedScene s;
        if (!build) return std::nullopt;
        build(app, s);
        return s;
    }
};
// The trace outlives the app, whose destruction still writes to it.
class LifecycleTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order of declaration, so this must stay above app.
    Trace t;
    App app;
};

}  // namespace

TEST_F(LifecycleTest, SceneLoadRunsEveryCreationBeforeAnyActivation) {
    auto source = std::make_unique<StagedSource>();
    source->build = [this](App& a, StagedScene& s) {
        auto root = a.createDetached("root");
        root->addComponent<HookRecorder>(t, "A");
        Node& child = a.createNode("child", root.get());
        child.addComponent<HookRecorder>(t, "B");
        Node& off = a.createNode("off", root.get());
        off.setActive(false);
        off.addComponent<HookRecorder>(t, "C");
        // Moving the owning pointer leaves the nodes where they are. From here the staged scene
        // owns the tree until the app adopts it.
        s.roots.push_back(std::move(root));
    };
    app.setSceneSource(std::move(source));
    ASSERT_TRUE(app.loadScene("s"));
    // Inactive C is created but not activated.
    EXPECT_EQ(t.joined(), "A:create B:create C:create A:enable B:enable");
    t.clear();
    app.tick(kFrame);
    EXPECT_EQ(t.joined(), "A:start B:start A:update B:update A:late B:late A:gui B:gui");
    t.clear();
    app.tick(kFrame);
    EXPECT_EQ(t.joined(), "A:update B:update A:late B:late A:gui B:gui");
}

TEST_F(LifecycleTest, FailedLoadKeepsTheRunningScene) {
    auto source = std::make_unique<StagedSource>();
    // The source belongs to the app after the move below, and this pointer is kept only to change
    // build between the two loads.
    StagedSource* raw = source.get();
    raw->build = [this](App& a, StagedScene& s) {
        auto root = a.createDetached("first");
        root->addComponent<HookRecorder>(t, "A");
        s.roots.push_back(std::move(root));
    };
    app.setSceneSource(std::move(source));
    ASSERT_TRUE(app.loadScene("one"));
    raw->build = nullptr;  // the next scene cannot be built
    t.clear();
    EXPECT_FALSE(app.loadScene("two"));
    // An empty trace means the running scene got no disable or destroy hook, so the new scene has
    // to be staged before the old one is torn down.
    EXPECT_EQ(t.joined(), "");
    EXPECT_NE(app.findPath("first"), nullptr);
    EXPECT_EQ(app.sceneName(), "one");
    EXPECT_TRUE(app.log().contains("\"two\" failed to load", LogLevel::Error));
}

TEST_F(LifecycleTest, SceneChangeAtEndOfFrameKeepsKeptNodes) {
    auto source = std::make_unique<StagedSource>();
    source->build = [this](App& a, StagedScene& s) {
        auto root = a.createDetached("scene-node");
        root->addComponent<HookRecorder>(t, "S");
        s.roots.push_back(std::move(root));
    };
    app.setSceneSource(std::move(source));
    ASSERT_TRUE(app.loadScene("one"));
    Node& kept = app.createNode("kept");
    auto& k = kept.addComponent<HookRecorder>(t, "K");
    kept.keepAcrossLoads();
    // Gets the start hooks out of the way before the frame under test.
    app.tick(kFrame);
    k.duringHook = "update";
    k.during = [this] { app.requestScene("two"); };
    t.clear();
    app.tick(kFrame);  // the request is made in this frame's update
    const std::string trace = t.joined();
    // The old scene node goes at the end of the frame, after its GUI step, and the new one comes in.
    EXPECT_NE(trace.find("K:gui S:disable S:destroy S:create S:enable"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("K:destroy"), std::string::npos);
    EXPECT_EQ(app.sceneName(), "two");
    // The kept node stays in the list and the new scene's root is appended, so kept comes first.
    EXPECT_EQ(app.roots().size(), 2u);
    EXPECT_EQ(app.roots()[0], &kept);
}

TEST_F(LifecycleTest, SwitchedOffComponentRunsNoHooks) {
    Node& n = app.createNode("n");
    auto& rec = n.addComponent<HookRecorder>(t, "A");
    rec.setEnabled(false);
    app.tick(kFrame);
    t.clear();
    app.tick(kFrame);
    EXPECT_EQ(t.joined(), "");
    rec.setEnabled(true);
    // The enable line comes from setEnabled itself, before this tick. The tick adds the start and
    // the per-frame hooks.
    app.tick(kFrame);
    // Start waits for the first frame in which it is switched on.
    EXPECT_EQ(t.joined(), "A:enable A:start A:update A:late A:gui");
}

TEST_F(LifecycleTest, DeactivatingAParentRunsDisableHooksDownTheSubtree) {
    Node& a = app.createNode("a");
    a.addComponent<HookRecorder>(t, "A");
    Node& b = app.createNode("b", &a);
    b.addComponent<HookRecorder>(t, "B");
    Node& c = app.createNode("c", &b);
    // C is inactive in its own right, so switching a off and on again passes it by. It is first
    // enabled when its own flag is set.
    c.setActive(false);
    c.addComponent<HookRecorder>(t, "C");
    t.clear();
    a.setActive(false);
    EXPECT_EQ(t.joined(), "A:disable B:disable");
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_TRUE(b.activeSelf());
    t.clear();
    a.setActive(true);
    EXPECT_EQ(t.joined(), "A:enable B:enable");
    t.clear();
    c.setActive(true);
    EXPECT_EQ(t.joined(), "C:enable");
}

TEST_F(LifecycleTest, ActivationHooksSeeTheWholeSubtreeActive) {
    Node& a = app.createNode("a");
    auto& ra = a.addComponent<HookRecorder>(t, "A");
    Node& b = app.createNode("b", &a);
    b.addComponent<HookRecorder>(t, "B");
    a.setActive(false);
    bool childShownInParentsHook = false;
    ra.duringHook = "enable";
    // The callback runs inside A's enable hook, before B's. It sees the child active because the
    // whole subtree changes state before the first hook runs.
    ra.during = [&] { childShownInParentsHook = b.activeInHierarchy(); };
    t.clear();
    a.setActive(true);
    EXPECT_TRUE(childShownInParentsHook);
    EXPECT_EQ(t.joined(), "A:enable B:enable");
    // A hook that deactivates a child before the child's turn: the child gets no activation hook.
    a.setActive(false);
    ra.duringHook = "enable";
    // The recorder drops its callback after one run, so it has to be set again. B is switched off
    // before it was told of its activation, so it gets no disable hook either.
    ra.during = [&] { b.setActive(false); };
    t.clear();
    a.setActive(true);
    EXPECT_EQ(t.joined(), "A:enable");
}

TEST_F(LifecycleTest, NodeDestroyedFromItsOwnUpdateStopsAtOnce) {
    Node& a = app.createNode("a");
    auto& ra = a.addComponent<HookRecorder>(t, "A");
    Node& b = app.createNode("b");
    b.addComponent<HookRecorder>(t, "B");
    app.tick(kFrame);
    const Ref<Node> ref(&a);
    ra.duringHook = "update";
    // The recorder moves this callback into a local and touches no member after calling it, so its
    // component can be destroyed while the callback runs.
    ra.during = [&a] { a.destroy(); };
    t.clear();
    app.tick(kFrame);
    // A's disable and destroy run inside its update, and it is skipped in the later phases. B
    // still gets its full frame.
    EXPECT_EQ(t.joined(), "A:update A:disable A:destroy B:update B:late B:gui");
    EXPECT_FALSE(ref);
    EXPECT_EQ(app.find("a"), nullptr);
    EXPECT_EQ(app.roots().size(), 1u);
}

TEST_F(LifecycleTest, DeactivatedFromAnotherUpdateBeforeItsTurn) {
    Node& a = app.createNode("a");
    auto& ra = a.addComponent<HookRecorder>(t, "A");
    Node& b = app.createNode("b");
    b.addComponent<HookRecorder>(t, "B");
    app.tick(kFrame);
    ra.duringHook = "update";
    ra.during = [&b] { b.setActive(false); };
    t.clear();
    app.tick(kFrame);
    // B's disable runs at once inside A's update, and B is then passed over although it was on the
    // update list when the frame began.
    EXPECT_EQ(t.joined(), "A:update B:disable A:late A:gui");
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    Node& a = app.createNode("a");
    auto& ra = a.addComponent<HookRecorder>(t, "A");
    app.tick(kFrame);
    ra.duringHook = "update";
    ra.during = [&] { app.createNode("late").addComponent<HookRecorder>(t, "N"); };
    t.clear();
    app.tick(kFrame);
    // Creation and enabling happen at once, inside A's update, but N gets no start and no
    // per-frame hook until the next frame.
    EXPECT_EQ(t.joined(), "A:update N:create N:enable A:late A:gui");
    t.clear();
    app.tick(kFrame);
    EXPECT_EQ(t.joined(), "N:start A:update N:update A:late N:late A:gui N:gui");
}

TEST_F(LifecycleTest, LayerRecursiveReachesInactiveNodes) {
    // Shadows the fixture's app, which stays empty in this test.
    App app;
    Node& a = app.createNode("a");
    Node& b = app.createNode("b", &a);
    b.setActive(false);
    Node& c = app.createNode("c", &b);
    a.setLayerRecursive(8);
    EXPECT_EQ(a.layer(), 8);
    EXPECT_EQ(b.layer(), 8);
    EXPECT_EQ(c.layer(), 8);
}

TEST_F(LifecycleTest, FindByNameSeesActiveNodesOnlyAndPathsSeeAll) {
    App app;
    Node& canvas = app.createNode("Canvas");
    Node& panel = app.createNode("Panel", &canvas);
    Node& close = app.createNode("Close", &panel);
    panel.setActive(false);
    EXPECT_EQ(app.find("Close"), nullptr);
    EXPECT_EQ(app.findPath("Canvas/Panel/Close"), &close);
    panel.setActive(true);
    EXPECT_EQ(app.find("Close"), &close);
    // The same lookup also accepts a path with slashes.
    EXPECT_EQ(app.find("Canvas/Panel/Close"), &close);
    EXPECT_EQ(close.path(), "Canvas/Panel/Close");
    // Close is the only child here, so this changes nothing. The second call moves it behind
    // Other.
    close.setAsLastSibling();
    Node& other = app.createNode("Other", &panel);
    close.setAsLastSibling();
    EXPECT_EQ(panel.child(0), &other);
    EXPECT_EQ(panel.child(1), &close);
}

TEST(Lifecycle, IdleComponentsStayOffThePerFrameLists) {
    EXPECT_EQ(hookMaskOf<arbook::test::Idle>(), 0u);
    // The recorder also overrides start, enable and the other event hooks, but the mask covers
    // only the three that run per frame.
    EXPECT_EQ(hookMaskOf<HookRecorder>(), kHookUpdate | kHookLateUpdate | kHookGui);
}

TEST(Lifecycle, AppDestructionRunsDisableAndDestroy) {
    Trace t;
    {
        App app;
        app.createNode("a").addComponent<HookRecorder>(t, "A");
        // Drops the create and enable lines, leaving only what the app's destructor causes when
        // the block ends.
        t.clear();
    }
    EXPECT_EQ(t.joined(), "A:disable A:destroy");
}

TEST_F(LifecycleTest, DelayedDestructionHappensAtItsTime) {
    App app;
    Node& n = app.createNode("n");
    app.destroyAfter(n, 0.5);
    const Ref<Node> ref(&n);
    int frames = 0;
    while (ref && frames < 100) {
        app.tick(kFrame);
        ++frames;
    }
    // 0.5 s at 60 frames per second is 30 frames, so the node has to go in the thirtieth tick,
    // neither one earlier nor one later. The loop's limit of 100 stops a node that is never
    // destroyed.
    EXPECT_EQ(frames, 30);
}

// The per-frame lists close the gaps that destroyed components leave: the ones that stay keep their
// order, a component added later comes after them, and removing one never removes another.
TEST_F(LifecycleTest, DestroyedComponentsLeaveTheOthersInTheirOrder) {
    std::vector<Node*> nodes;
    std::vector<HookRecorder*> recs;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        nodes.push_back(&app.createNode(name));
        recs.push_back(&nodes.back()->addComponent<HookRecorder>(t, name));
        recs.back()->duringHook = "none";
    }
    app.tick(kFrame);
    // A takes out C and E before their turn, D takes out B after its turn.
    recs[0]->duringHook = "update";
    recs[0]->during = [&] {
        nodes[2]->destroy();
        nodes[4]->destroy();
    };
    // B has already had its update when D runs, so it appears once in the update phase and is
    // missing from late update and gui.
    recs[3]->duringHook = "update";
    recs[3]->during = [&] { nodes[1]->destroy(); };
    t.clear();
    app.tick(kFrame);
    EXPECT_EQ(t.joined(),
              "A:update C:disable C:destroy E:disable E:destroy B:update D:update B:disable B:destroy F:update "
              "A:late D:late F:late A:gui D:gui F:gui");

    Node& g = app.createNode("G");
    g.addComponent<HookRecorder>(t, "G");
    app.tick(kFrame);
    // D goes between frames and after G has joined, so the remaining entries have to close up as
    // A, F, G.
    nodes[3]->destroy();
    t.clear();
    app.tick(kFrame);
    EXPECT_EQ(t.joined(), "A:update F:update G:update A:late F:late G:late A:gui F:gui G:gui");
}

TEST_F(LifecycleTest, AComponentDestroyedBeforeItsStartNeverStarts) {
    Node& a = app.createNode("A");
    auto& ra = a.addComponent<HookRecorder>(t, "A");
    Node& b = app.createNode("B");
    b.addComponent<HookRecorder>(t, "B");
    Node& c = app.createNode("C");
    c.addComponent<HookRecorder>(t, "C");
    Node& d = app.createNode("D");
    d.addComponent<HookRecorder>(t, "D");
    b.destroy();  // queued for its start, gone before it
    // A's start takes out C, queued after it, and adds E, which starts a frame later.
    ra.duringHook = "start";
    ra.during = [&] {
        c.destroy();
        app.createNode("E").addComponent<HookRecorder>(t, "E");
    };
    // Also drops the disable and destroy lines that B wrote when it was destroyed above.
    t.clear();
    app.tick(kFrame);
    EXPECT_EQ(t.joined(),
              "A:start C:disable C:destroy E:create E:enable D:start A:update D:update A:late D:late A:gui D:gui");
    t.clear();
    app.tick(kFrame);
    // E has only its start left to catch up on. It then runs last in each phase, as the newest
    // component.
    EXPECT_EQ(t.joined(), "E:start A:update D:update E:update A:late D:late E:late A:gui D:gui E:gui");
}

TEST_F(LifecycleTest, ManyComponentsOnOneNodeEachRunOncePerFrame) {
    Node& crowded = app.createNode("Crowded");
    std::vector<HookRecorder*> recs;
    // The pointers are used after hundreds more components are added, so a component must not move
    // in memory as the node's list grows.
    for (int i = 0; i < 500; ++i) recs.push_back(&crowded.addComponent<HookRecorder>(t, std::to_string(i)));
    // The first one switches every third of the others off during the first update.
    recs[0]->duringHook = "update";
    recs[0]->during = [&] {
        for (std::size_t i = 3; i < recs.size(); i += 3) recs[i]->setEnabled(false);
    };
    // The switching off happens in this frame, and the next one shows the settled result.
    app.tick(kFrame);
    t.clear();
    app.tick(kFrame);
    std::size_t updates = 0;
    std::string expected;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        if (i % 3 == 0 && i != 0) continue;
        expected += (expected.empty() ? "" : " ") + std::to_string(i) + ":update";
    }
    std::string got;
    for (const auto& line : t.lines) {
        // The suffix ":update" has 7 characters, so this keeps update lines with a non-empty label
        // and leaves out the late and gui lines.
        if (line.size() > 7 && line.compare(line.size() - 7, 7, ":update") == 0) {
            got += (got.empty() ? "" : " ") + line;
            ++updates;
        }
    }
    EXPECT_EQ(got, expected);
    // The multiples of 3 from 3 to 498 are 166 components, and 500 - 166 = 334.
    EXPECT_EQ(updates, 334u);
    // Destroyed before the clear, so its disable and destroy lines are dropped and the next frame
    // has to write nothing at all.
    crowded.destroy();
    t.clear();
    app.tick(kFrame);
    EXPECT_TRUE(t.lines.empty()) << t.joined();
}
