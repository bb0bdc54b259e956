// Widgets: state changes from the pointer and from code, and the operations bound to their events as
// scene data binds them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiTestSupport.h"
#include "platform/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using namespace arbook;
using namespace arbook::uitest;

// What bound operations receive; registered so that scene-style bindings can name it.
class UiReceiver : public Component {
public:
    std::vector<bool> toggles;
    std::vector<float> slides;
    std::vector<int> choices;
    int clicks = 0;
    void toggled(bool on) { toggles.push_back(on); }
    void slid(float v) { slides.push_back(v); }
    void chose(int i) { choices.push_back(i); }
    void clicked() { ++clicks; }
};

ARBOOK_REGISTER(UiReceiver) {
    type.op("Toggled", &UiReceiver::toggled)
        .op("Slid", &UiReceiver::slid)
        .op("Chose", &UiReceiver::chose)
        .op("Clicked", &UiReceiver::clicked);
}

class WidgetsTest : public UiTest {
protected:
    WidgetsTest() { receiver = &app.createNode("Receiver").addComponent<UiReceiver>(); }
    void tapAt(Vec2 p) {
        input->tap(p);
        frame();
    }
    UiReceiver* receiver = nullptr;
};

TEST_F(WidgetsTest, ButtonClickRunsBoundCallsOnlyWhileInteractable) {
    Node& n = element("button", {0, 0}, {100, 50});
    auto& button = n.addComponent<Button>();
    binds(button.onClick, R"([{"node": "@Receiver", "call": "UiReceiver.Clicked"}])", {});
    tapAt({200, 150});
    EXPECT_EQ(receiver->clicks, 1);
    // A group above that is not interactable stops it; the button still takes the pointer.
    auto& group = canvasNode->addComponent<CanvasGroup>();
    group.interactable = false;
    tapAt({200, 150});
    button.press();
    EXPECT_EQ(receiver->clicks, 1);
    EXPECT_EQ(input->hitTest({200, 150}), &n);
    group.interactable = true;
    button.press();
    EXPECT_EQ(receiver->clicks, 2);
}

TEST_F(WidgetsTest, ToggleChangesFireBoundOperation) {
    Node& n = element("toggle", {0, 0}, {50, 50});
    auto& toggle = n.addComponent<Toggle>();
    Node& check = element("check", {0, 0}, {20, 20}, &n);
    toggle.graphic = &check;
    binds(toggle.onValueChanged, R"([{"node": "@Receiver", "call": "UiReceiver.Toggled"},
                                     {"node": "@Receiver", "call": "UiReceiver.Chose", "args": [7]}])",
          {"bool"});
    frame();
    EXPECT_FALSE(check.activeSelf());  // the check mark follows the state from the start

    tapAt({200, 150});
    tapAt({200, 150});
    EXPECT_EQ(receiver->toggles, (std::vector<bool>{true, false}));
    EXPECT_EQ(receiver->choices, (std::vector<int>{7, 7}));

    toggle.setIsOn(true);   // from code: fires
    toggle.setIsOn(true);   // no change: does not
    toggle.setIsOnWithoutNotify(false);
    EXPECT_EQ(receiver->toggles, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FALSE(check.activeSelf());

    toggle.interactable = false;
    tapAt({200, 150});
    EXPECT_FALSE(toggle.isOn);
}

TEST_F(WidgetsTest, ToggleGroupKeepsOneOn) {
    auto& group = app.createNode("group").addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        Node& n = element("t" + std::to_string(i), {-100.0f + 100.0f * static_cast<float>(i), 0}, {50, 50});
        auto& t = n.addComponent<Toggle>();
        t.setGroup(&group);
        t.onValueChanged.addListener([&log, i](bool on) { log.push_back("t" + std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&t);
    }
    toggles[0]->setIsOn(true);
    tapAt({200, 150});  // t1
    EXPECT_EQ(log, (std::vector<std::string>{"t0+", "t0-", "t1+"}));
    EXPECT_FALSE(toggles[0]->isOn);
    tapAt({200, 150});  // the chosen one stays chosen
    EXPECT_TRUE(toggles[1]->isOn);
    group.allowSwitchOff = true;
    tapAt({200, 150});
    EXPECT_FALSE(group.anyTogglesOn());
    EXPECT_EQ(log.back(), "t1-");
}

TEST_F(WidgetsTest, SliderFollowsPointerAndFiresBoundOperation) {
    Node& n = element("slider", {0, 0}, {200, 20});  // x from 100 to 300
    auto& slider = n.addComponent<Slider>();
    slider.max = 10;
    slider.wholeNumbers = true;
    binds(slider.onValueChanged, R"([{"node": "@Receiver", "call": "UiReceiver.Slid"}])", {"float"});
    input->press({150, 150});  // a quarter: 2.5, rounded
    frame();
    input->moveTo({290, 150});  // 9.5, rounded
    frame();
    input->moveTo({500, 150});  // beyond the end: the maximum, already there
    frame();
    input->release({500, 150});
    frame();
    EXPECT_EQ(receiver->slides, (std::vector<float>{3, 10}));
}

TEST_F(WidgetsTest, SliderValueFromCodeIsClampedAndRounded) {
    auto& slider = element("slider", {0, 0}, {200, 20}).addComponent<Slider>();
    slider.min = 1;
    slider.max = 6;
    int fired = 0;
    slider.onValueChanged.addListener([&fired](float) { ++fired; });
    const struct {
        const char* name;
        bool whole;
        float in, want;
        bool fires;
    } cases[] = {
        {"inside", false, 2.25f, 2.25f, true},
        {"above", false, 9, 6, true},
        {"below", false, -3, 1, true},
        {"same again", false, 1, 1, false},
        {"whole rounds", true, 4.6f, 5, true},
        {"not a number refused", true, std::numeric_limits<float>::quiet_NaN(), 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slider.wholeNumbers = c.whole;
        const int before = fired;
        slider.setValue(c.in);
        EXPECT_EQ(slider.value, c.want);
        EXPECT_EQ(fired - before, c.fires ? 1 : 0);
    }
    slider.setValueWithoutNotify(2);
    EXPECT_EQ(slider.value, 2);
    EXPECT_NEAR(slider.normalizedValue(), 0.2f, 1e-6f);
}

TEST_F(WidgetsTest, DropdownOptionChosenWithPointerFiresBoundOperation) {
    Node& n = element("grade", {0, 100}, {100, 30});  // y from 235 to 265, near the top
    auto& dropdown = n.addComponent<Dropdown>();
    dropdown.options = {"P1", "P2", "P3"};
    Node& caption = element("caption", {0, 0}, {100, 30}, &n, false);
    dropdown.captionText = &caption.addComponent<Text>();
    binds(dropdown.onValueChanged, R"([{"node": "@Receiver", "call": "UiReceiver.Chose"}])", {"int"});
    // A later sibling where the list will open (y from 35 to 185): the open list lies above it.
    auto& under = element("under", {0, -40}, {400, 150}).addComponent<Button>();
    int underClicks = 0;
    under.onClick.addListener([&underClicks] { ++underClicks; });
    frame();
    EXPECT_EQ(dropdown.captionText->text, "P1");

    tapAt({200, 250});
    ASSERT_TRUE(dropdown.isExpanded());
    tapAt({200, 160});  // the list hangs below: items at 220, 190 and 160
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(dropdown.value, 2);
    EXPECT_EQ(receiver->choices, (std::vector<int>{2}));
    EXPECT_EQ(dropdown.captionText->text, "P3");
    EXPECT_EQ(canvasNode->findChild("Dropdown List"), nullptr);

    // Opening and clicking beside the list closes it without a choice, and nothing below hears it.
    tapAt({200, 250});
    tapAt({20, 100});
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(receiver->choices, (std::vector<int>{2}));
    EXPECT_EQ(underClicks, 0);
    tapAt({20, 100});
    EXPECT_EQ(underClicks, 1);
}

TEST_F(WidgetsTest, DropdownOpensAboveWhenNoRoomBelowAndClampsValues) {
    Node& n = element("d", {0, -130}, {100, 30});  // y from 5 to 35, at the bottom
    auto& dropdown = n.addComponent<Dropdown>();
    dropdown.options = {"a", "b"};
    frame();
    tapAt({200, 20});
    ASSERT_TRUE(dropdown.isExpanded());
    tapAt({200, 50});  // items above: b at 50, a at 80
    EXPECT_EQ(dropdown.value, 1);

    int fired = 0;
    dropdown.onValueChanged.addListener([&fired](int) { ++fired; });
    dropdown.setValue(9);  // clamped to the last option, already chosen
    EXPECT_EQ(dropdown.value, 1);
    dropdown.setValue(-4);
    EXPECT_EQ(dropdown.value, 0);
    EXPECT_EQ(fired, 1);
    dropdown.setOptions({});
    EXPECT_EQ(dropdown.value, 0);
    EXPECT_EQ(dropdown.selectedText(), "");
}

TEST_F(WidgetsTest, DropdownListGoesWithTheControl) {
    Node& n = element("d", {0, 100}, {100, 30});
    auto& dropdown = n.addComponent<Dropdown>();
    dropdown.options = {"a"};
    frame();
    tapAt({200, 250});
    ASSERT_TRUE(dropdown.isExpanded());
    n.setActive(false);
    EXPECT_EQ(canvasNode->findChild("Dropdown List"), nullptr);
    EXPECT_EQ(canvasNode->findChild("Dropdown Blocker"), nullptr);
}

TEST_F(WidgetsTest, DestroyingTheCanvasWithAnOpenListLeavesNothingBehind) {
    Node& n = element("d", {0, 100}, {100, 30});
    auto& dropdown = n.addComponent<Dropdown>();
    dropdown.options = {"a", "b"};
    frame();
    dropdown.show();
    ASSERT_NE(canvasNode->findChild("Dropdown List"), nullptr);
    // The list lies under the canvas next to the control: one sweep takes both, in either order.
    canvasNode->destroy();
    frame();
    ASSERT_EQ(app.roots().size(), 1u);
    EXPECT_EQ(app.roots()[0]->name(), "Receiver");
    tapAt({200, 250});
    EXPECT_TRUE(receiver->choices.empty());
}
