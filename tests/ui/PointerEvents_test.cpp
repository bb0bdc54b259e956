// Pointer events: which element gets down, up and click, how drags begin, move and drop, enter and
// leave along the way, bubbling, and what reaches the 3D world.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"

using namespace arbook;
using namespace arbook::uitest;

namespace {
using Lines = std::vector<std::string>;

// Takes presses and clicks only (no drags), like a button.
class PressRecorder : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    Lines* out = nullptr;
    void onPointerDown(const PointerEvent&) override { out->push_back("down:" + node().name()); }
    void onPointerUp(const PointerEvent&) override { out->push_back("up:" + node().name()); }
    void onPointerClick(const PointerEvent&) override { out->push_back("click:" + node().name()); }
};

// A draggable tile as the puzzles use it: follows the pointer, and lets the pointer through to what
// lies below while it is dragged.
class DragTile : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    Lines* out = nullptr;
    void onBeginDrag(const PointerEvent&) override {
        node().getComponent<CanvasGroup>()->blocksRaycasts = false;
        out->push_back("begin:" + node().name());
    }
    void onDrag(const PointerEvent& e) override {
        node().getComponent<RectTransform>()->setScreenPosition(e.position);
        out->push_back("drag:" + node().name());
    }
    void onEndDrag(const PointerEvent&) override {
        node().getComponent<CanvasGroup>()->blocksRaycasts = true;
        out->push_back("end:" + node().name());
    }
};

// Destroys its own node when pressed.
class SelfDestroyer : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    Lines* out = nullptr;
    void onPointerDown(const PointerEvent&) override {
        out->push_back("down");
        node().destroy();
    }
    void onPointerUp(const PointerEvent&) override { out->push_back("up"); }
    void onPointerClick(const PointerEvent&) override { out->push_back("click"); }
};

class WorldRecorder : public WorldPointerSink {
public:
    std::vector<WorldPointerSample> samples;
    void onWorldPointer(const WorldPointerSample& s) override { samples.push_back(s); }
};
}  // namespace

class PointerEventsTest : public UiTest {
protected:
    Node& pressable(const std::string& name, Vec2 anchored, Vec2 size, Node* parent = nullptr) {
        Node& n = element(name, anchored, size, parent);
        n.addComponent<PressRecorder>().out = &events;
        return n;
    }
    void pressAt(Vec2 p) {
        input->press(p);
        frame();
    }
    void moveTo(Vec2 p) {
        input->moveTo(p);
        frame();
    }
    void releaseAt(Vec2 p) {
        input->release(p);
        frame();
    }
};

TEST_F(PointerEventsTest, ClickNeedsDownAndUpOnTheSameElement) {
    // a and b side by side; c's two children share c's handler.
    const struct {
        const char* name;
        Vec2 press, via, release;
        Lines want;
    } cases[] = {
        {"released on it", {100, 150}, {100, 150}, {100, 150}, {"down:a", "up:a", "click:a"}},
        {"released on another", {100, 150}, {100, 150}, {300, 150}, {"down:a", "up:a"}},
        {"released off the UI", {100, 150}, {100, 150}, {200, 20}, {"down:a", "up:a"}},
        {"away and back", {100, 150}, {300, 150}, {100, 150}, {"down:a", "up:a", "click:a"}},
        {"two children of one handler", {180, 250}, {180, 250}, {220, 250}, {"down:c", "up:c", "click:c"}},
    };
    pressable("a", {-100, 0}, {80, 80});
    pressable("b", {100, 0}, {80, 80});
    Node& c = pressable("c", {0, 100}, {100, 40});
    element("c1", {-25, 0}, {50, 40}, &c);
    element("c2", {25, 0}, {50, 40}, &c);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        events.clear();
        pressAt(k.press);
        moveTo(k.via);
        releaseAt(k.release);
        EXPECT_EQ(events, k.want);
    }
}

TEST_F(PointerEventsTest, TapInOneSampleClicks) {
    pressable("a", {0, 0}, {80, 80});
    input->tap({200, 150});
    frame();
    EXPECT_EQ(events, (Lines{"down:a", "up:a", "click:a"}));
}

TEST_F(PointerEventsTest, EventsBubbleToTheNearestHandler) {
    Node& outer = pressable("outer", {0, 0}, {200, 200});
    Node& inner = pressable("inner", {0, 0}, {100, 100}, &outer);
    Node& plain = element("plain", {0, 0}, {50, 50}, &inner);
    EXPECT_EQ(input->hitTest({200, 150}), &plain);
    input->tap({200, 150});
    frame();
    EXPECT_EQ(events, (Lines{"down:inner", "up:inner", "click:inner"}));
    // A switched-off handler is passed over.
    events.clear();
    inner.getComponent<PressRecorder>()->setEnabled(false);
    input->tap({200, 150});
    frame();
    EXPECT_EQ(events, (Lines{"down:outer", "up:outer", "click:outer"}));
}

TEST_F(PointerEventsTest, DragWithEnterAndLeaveAlongTheWayDropsOnTarget) {
    Node& tile = element("tile", {-100, 0}, {60, 60});
    tile.addComponent<CanvasGroup>();
    tile.addComponent<DragTile>().out = &events;
    recorded("cellA", {0, 0}, {80, 80});
    recorded("cellB", {100, 0}, {80, 80});

    pressAt({100, 150});
    moveTo({150, 150});  // past the threshold: the drag begins, over nothing
    EXPECT_TRUE(input->dragging());
    EXPECT_EQ(input->dragTarget(), &tile);
    moveTo({200, 150});  // over cell A, through the tile under the pointer
    EXPECT_EQ(tile.getComponent<RectTransform>()->screenPosition(), Vec2(200, 150));
    moveTo({300, 150});  // over cell B
    releaseAt({300, 150});
    EXPECT_EQ(events, (Lines{"begin:tile", "drag:tile", "enter:cellA", "drag:tile", "leave:cellA", "enter:cellB",
                             "drag:tile", "drop:cellB", "end:tile"}));
    EXPECT_FALSE(input->dragging());
    EXPECT_TRUE(tile.getComponent<CanvasGroup>()->blocksRaycasts);
}

TEST_F(PointerEventsTest, MovementBelowThresholdIsNoDragAndStillClicks) {
    recorded("r", {0, 0}, {100, 100});
    pressAt({200, 150});
    moveTo({205, 153});
    releaseAt({205, 153});
    EXPECT_EQ(events, (Lines{"enter:r", "down:r", "up:r", "click:r"}));
}

TEST_F(PointerEventsTest, DragEndsWithUpThenDropThenEndAndNoClick) {
    recorded("r", {0, 0}, {200, 200});
    pressAt({200, 150});
    moveTo({240, 150});
    releaseAt({240, 150});
    EXPECT_EQ(events, (Lines{"enter:r", "down:r", "begin:r", "drag:r", "up:r", "drop:r", "end:r"}));
}

TEST_F(PointerEventsTest, EnterAndLeaveFollowTheHoveredChain) {
    Node& parent = recorded("parent", {0, 0}, {200, 200});
    recorded("child", {0, 0}, {50, 50}, &parent);
    moveTo({200, 150});  // onto the child, inside the parent
    EXPECT_EQ(events, (Lines{"enter:child", "enter:parent"}));
    events.clear();
    moveTo({280, 150});  // off the child, still on the parent: no new enter for the parent
    EXPECT_EQ(events, (Lines{"leave:child"}));
    events.clear();
    moveTo({390, 290});  // off everything
    EXPECT_EQ(events, (Lines{"leave:parent"}));
}

TEST_F(PointerEventsTest, ElementMovingUnderStillPointerGetsEnterAndLeave) {
    Node& r = recorded("r", {150, 0}, {50, 50});
    moveTo({200, 150});
    EXPECT_TRUE(events.empty());
    r.getComponent<RectTransform>()->anchoredPosition = {0, 0};
    frame();  // nothing fed: the pointer is looked at again where it is
    EXPECT_EQ(events, (Lines{"enter:r"}));
    r.setActive(false);
    frame();
    EXPECT_EQ(events, (Lines{"enter:r"}));  // an inactive node receives nothing
}

TEST_F(PointerEventsTest, PointerGoingAwayEndsPressWithoutClick) {
    recorded("r", {0, 0}, {100, 100});
    pressAt({200, 150});
    input->leave();
    frame();
    EXPECT_EQ(events, (Lines{"enter:r", "down:r", "up:r", "leave:r"}));
    EXPECT_FALSE(input->held());
    EXPECT_FALSE(input->present());
}

TEST_F(PointerEventsTest, HandlerDestroyingItsNodeEndsItsPart) {
    Node& doomed = element("doomed", {0, 0}, {100, 100});
    doomed.addComponent<SelfDestroyer>().out = &events;
    const Ref<Node> ref(&doomed);
    pressAt({200, 150});
    EXPECT_FALSE(ref);  // gone; its memory went at the end of that frame
    EXPECT_EQ(input->pressedElement(), nullptr);
    releaseAt({200, 150});
    EXPECT_EQ(events, (Lines{"down"}));
    EXPECT_EQ(input->hitTest({200, 150}), nullptr);
}

TEST_F(PointerEventsTest, WorldSinkGetsWhatTheUiDoesNotTake) {
    WorldRecorder world;
    input->setWorldSink(&world);
    pressable("button", {0, 0}, {100, 100});

    pressAt({20, 20});  // on the world
    ASSERT_EQ(world.samples.size(), 1u);
    EXPECT_TRUE(world.samples[0].pressed);
    EXPECT_FALSE(world.samples[0].pressOnUi);
    EXPECT_FALSE(world.samples[0].overUi);
    moveTo({200, 150});  // dragged over the button: no longer over the world
    EXPECT_TRUE(world.samples.back().overUi);
    EXPECT_TRUE(world.samples.back().held);
    releaseAt({200, 150});  // the world press ends, but not as a tap
    EXPECT_TRUE(world.samples.back().released);
    EXPECT_FALSE(world.samples.back().pressOnUi);
    EXPECT_TRUE(world.samples.back().overUi);
    EXPECT_TRUE(events.empty());  // the button saw neither the press nor a click

    // A press on the button belongs to the UI; the world still hears of it, marked so.
    input->tap({200, 150});
    frame();
    EXPECT_TRUE(world.samples.back().pressOnUi);
    EXPECT_EQ(events, (Lines{"down:button", "up:button", "click:button"}));

    // Every frame reaches the world at least once, even without input.
    const std::size_t before = world.samples.size();
    frame();
    frame();
    EXPECT_EQ(world.samples.size(), before + 2);
    input->setWorldSink(nullptr);
}
