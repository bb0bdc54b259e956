// The layout check: each kind of fault a pupil would meet is reported, naming the element, and a
// sound screen passes, at the book's size and scaled.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "app/runner/LayoutCheck.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace arbook;
using namespace arbook::uitest;

namespace {

const Color kDark{0.1f, 0.1f, 0.12f, 1};

class LayoutCheckTest : public UiTest {
protected:
    // A white button with a dark label that fits it (the book is 400 wide: 11 px is big enough).
    Node& button(const std::string& name, Vec2 at, Vec2 size = {120, 40}, const char* label = "OK") {
        Node& b = element(name, at, size);
        b.addComponent<Button>();
        if (label) {
            Node& l = element("Label", {0, 0}, size, &b, false);
            auto& t = l.addComponent<Text>();
            t.text = label;
            t.fontSize = 16;
            t.color = kDark;
        }
        return b;
    }
    std::vector<std::string> problems() { return checkLayout(app); }
    // Whether exactly one problem is reported and it contains every one of `parts`.
    void expectOne(std::initializer_list<const char*> parts) {
        const auto got = problems();
        ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
        for (const char* p : parts) EXPECT_NE(got[0].find(p), std::string::npos) << got[0] << " lacks " << p;
    }
};

TEST_F(LayoutCheckTest, ASoundScreenPassesAtEverySize) {
    button("Play", {0, 60});
    button("Stop", {0, -60});
    EXPECT_TRUE(problems().empty()) << ::testing::PrintToString(problems());
    // Scaled to a smaller, a larger and a wider screen, it still fits.
    for (Vec2 size : {Vec2(200, 150), Vec2(800, 600), Vec2(900, 300)}) {
        SCOPED_TRACE(size.x);
        Screen::of(app).setSize(static_cast<int>(size.x), static_cast<int>(size.y));
        EXPECT_TRUE(problems().empty()) << ::testing::PrintToString(problems());
    }
}

TEST_F(LayoutCheckTest, AControlOffTheScreen) {
    button("Far", {190, 0});  // its right half lies past x = 400
    const auto got = problems();
    ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
    EXPECT_NE(got[0].find("control \"Canvas/Far\" lies off the screen: (330,130)-(450,170)"), std::string::npos) << got[0];
    EXPECT_NE(got[1].find("text \"Canvas/Far/Label\" (\"OK\") lies off the screen"), std::string::npos) << got[1];
}

TEST_F(LayoutCheckTest, AControlOffTheScreenOnlyWithoutScaling) {
    button("Edge", {130, 0}, {120, 40}, nullptr);  // right edge at 390 of 400
    Node& label = element("EdgeLabel", {0, 0}, {120, 40}, app.findPath("Canvas/Edge"));
    label.getComponent<Image>()->sprite.path = "icon.png";  // an icon for a label
    Screen::of(app).setSize(200, 300);
    EXPECT_TRUE(problems().empty()) << ::testing::PrintToString(problems());
    canvasNode->getComponent<Canvas>()->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    expectOne({"\"Canvas/Edge\" lies off the screen", "on a 200x300 screen"});
}

TEST_F(LayoutCheckTest, ATextThatDoesNotFitItsRectangle) {
    button("Long", {0, 0}, {120, 40}, "a label far too long for a button of this size");
    expectOne({"\"Canvas/Long/Label\"", "does not fit its 120x40 rectangle"});
}

TEST_F(LayoutCheckTest, ATextTooSmall) {
    Node& b = button("Tiny", {0, 0});
    b.child(0)->getComponent<Text>()->fontSize = 8;
    expectOne({"\"Canvas/Tiny/Label\"", "is 8 px"});
}

TEST_F(LayoutCheckTest, ContrastAgainstWhatIsBehind) {
    const struct {
        const char* name;
        Color text, image;
        bool ok;
    } cases[] = {
        {"white on white", {1, 1, 1, 1}, {1, 1, 1, 1}, false},
        {"dark on white", kDark, {1, 1, 1, 1}, true},
        {"white on mid blue", {1, 1, 1, 1}, {0.1f, 0.32f, 0.62f, 1}, true},
        {"grey on white (#999)", {0.6f, 0.6f, 0.6f, 1}, {1, 1, 1, 1}, false},
        // A see-through image lets the black below through: white text reads on it.
        {"white on faint white", {1, 1, 1, 1}, {1, 1, 1, 0.2f}, true},
        {"faded dark text on white", {0.1f, 0.1f, 0.12f, 0.3f}, {1, 1, 1, 1}, false},
    };
    Node& b = button("B", {0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b.getComponent<Image>()->color = c.image;
        b.child(0)->getComponent<Text>()->color = c.text;
        const auto got = problems();
        if (c.ok) {
            EXPECT_TRUE(got.empty()) << ::testing::PrintToString(got);
        } else {
            ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
            EXPECT_NE(got[0].find("contrast"), std::string::npos) << got[0];
        }
    }
}

TEST_F(LayoutCheckTest, ControlsWithoutAVisibleLabelOrValue) {
    button("Blank", {0, 100}, {120, 40}, nullptr);
    element("Field", {0, 0}, {200, 40}).addComponent<InputField>();
    element("Choice", {0, -100}, {200, 40}).addComponent<Dropdown>().options = {"a", "b"};
    const auto got = problems();
    ASSERT_EQ(got.size(), 3u) << ::testing::PrintToString(got);
    EXPECT_NE(got[0].find("button \"Canvas/Blank\" has no visible label"), std::string::npos) << got[0];
    EXPECT_NE(got[1].find("input field \"Canvas/Field\" has no text component"), std::string::npos) << got[1];
    EXPECT_NE(got[2].find("dropdown \"Canvas/Choice\" has no caption text"), std::string::npos) << got[2];
}

TEST_F(LayoutCheckTest, OverlappingControlsUnlessAPanelLiesBetween) {
    button("A", {0, 0});
    button("B", {60, 10});
    expectOne({"controls \"Canvas/A\" and \"Canvas/B\" overlap"});
    // A panel over A that takes the pointer, with B on it: B is meant to lie over A.
    Node& panel = element("Panel", {0, 0}, {400, 300});
    panel.getComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 1};
    app.findPath("Canvas/B")->setParent(&panel, false);
    EXPECT_TRUE(problems().empty()) << ::testing::PrintToString(problems());
}

TEST_F(LayoutCheckTest, HiddenAndFadedElementsAreNotLookedAt) {
    Node& far = button("Far", {190, 0});
    far.setActive(false);
    EXPECT_TRUE(problems().empty());
    far.setActive(true);
    auto& group = far.addComponent<CanvasGroup>();
    group.alpha = 0;
    EXPECT_TRUE(problems().empty());
}

TEST(ContrastRatio, KnownPairs) {
    EXPECT_NEAR(contrastRatio(0, 0, 0, 1, 1, 1), 21.0f, 1e-3f);
    EXPECT_NEAR(contrastRatio(1, 1, 1, 1, 1, 1), 1.0f, 1e-6f);
    // #767676 on white is the lightest grey that passes 4.5:1.
    EXPECT_NEAR(contrastRatio(0x76 / 255.0f, 0x76 / 255.0f, 0x76 / 255.0f, 1, 1, 1), 4.54f, 0.01f);
}

}  // namespace
