// Input fields: focus by pointer, typed text through UIInput, limits counted in characters, content
// types, and the change and end-of-edit events.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

using namespace arbook;
using namespace arbook::uitest;

// Sets up one field and records its events in order, so tests can check how often each event fired
// as well as the resulting text.
class InputFieldTest : public UiTest {
protected:
    InputFieldTest() {
        fieldNode = &element("name", {0, 50}, {200, 40});
        field = &fieldNode->addComponent<InputField>();
        // The listeners capture this and write to its vectors, so the fixture must outlive any
        // event the field fires.
        field->onValueChanged.addListener([this](std::string t) { changes.push_back(t); });
        field->onEndEdit.addListener([this](std::string t) { ends.push_back(t); });
        frame();
    }
    // Runs a frame after the tap so that focus changes have taken effect before the test looks at
    // them.
    void tapAt(Vec2 p) {
        input->tap(p);
        frame();
    }
    Node* fieldNode = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, PressFocusesTypingGoesToFieldPressElsewhereEndsEdit) {
    input->typeText("lost");  // no field has the focus yet
    frame();
    EXPECT_EQ(field->text, "");
    tapAt({200, 200});
    EXPECT_TRUE(field->isFocused());
    input->typeText("Som");
    input->typeText("chai");
    input->backspace();
    frame();
    EXPECT_EQ(field->text, "Somcha");
    // One event per input call, not per character, each with the whole text so far: "chai" adds a
    // single entry, and so does the backspace.
    EXPECT_EQ(changes, (std::vector<std::string>{"Som", "Somchai", "Somcha"}));
    tapAt({20, 20});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Somcha"}));
}

TEST_F(InputFieldTest, SubmitEndsSingleLineEditAndTypesLineFeedInMultiLine) {
    field->focus();
    input->typeText("a");
    input->submit();
    frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"a"}));
    field->multiLine = true;
    field->focus();
    input->submit();
    frame();
    EXPECT_TRUE(field->isFocused());
    // The "a" is left from the first edit: ending an edit keeps the text, and focusing again adds
    // to it.
    EXPECT_EQ(field->text, "a\n");
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
    field->characterLimit = 3;
    field->focus();
    // Thai: five characters of three bytes each; the limit keeps three whole ones.
    input->typeText("กรุณา");
    frame();
    EXPECT_EQ(field->text, "กรุ");
    EXPECT_EQ(utf8Length(field->text), 3u);
    input->typeText("x");  // full: nothing taken, nothing fired
    frame();
    EXPECT_EQ(changes.size(), 1u);
    input->backspace();  // takes one whole character off
    frame();
    EXPECT_EQ(field->text, "กร");
    // From code, the same limit applies.
    field->setText("abcdef");
    EXPECT_EQ(field->text, "abc");
    field->setTextWithoutNotify("wxyz");
    EXPECT_EQ(field->text, "wxy");
    // The last recorded change is still "abc" though the field now holds "wxy":
    // setTextWithoutNotify applies the limit but fires no event.
    EXPECT_EQ(changes.back(), "abc");
}

TEST_F(InputFieldTest, ContentTypesFilterWhatIsTyped) {
    // A minus counts only at the start and a point only once, while later digits are kept:
    // "-1.5.2x" gives "-1.52". Masks show one star per character, so the four bytes of "กa" become
    // two stars.
    const struct {
        const char* name;
        ContentType type;
        const char* typed;
        const char* want;
        const char* shown;
    } cases[] = {
        {"integer", ContentType::IntegerNumber, "-12a3-", "-123", "-123"},
        {"decimal", ContentType::DecimalNumber, "-1.5.2x", "-1.52", "-1.52"},
        {"alphanumeric", ContentType::Alphanumeric, "ab c!1ก", "abc1", "abc1"},
        {"pin masked", ContentType::Pin, "12ab3", "123", "***"},
        {"password masked", ContentType::Password, "กa", "กa", "**"},
        {"single line drops breaks", ContentType::Standard, "a\nb\tc", "abc", "abc"},
        {"broken UTF-8 dropped", ContentType::Standard, "a\xff\xe0\x80z\xc3", "az", "az"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->contentType = c.type;
        // Empties the field so that the previous case's text can't mix with this one; type() then
        // adds text directly, without focus or a frame.
        field->setTextWithoutNotify("");
        field->type(c.typed);
        EXPECT_EQ(field->text, c.want);
        EXPECT_EQ(field->displayText(), c.shown);
    }
}

TEST_F(InputFieldTest, TextComponentAndPlaceholderFollowTheText) {
    Node& shown = element("shown", {0, 0}, {200, 40}, fieldNode, false);
    field->textComponent = &shown.addComponent<Text>();
    Node& hint = element("hint", {0, 0}, {200, 40}, fieldNode, false);
    field->placeholder = &hint;
    field->contentType = ContentType::Password;
    field->setText("ab");
    // The component gets the masked form, while the field's own text stays "ab". Both it and the
    // placeholder are updated within setText, with no frame needed.
    EXPECT_EQ(field->textComponent->text, "**");
    EXPECT_FALSE(hint.activeSelf());
    field->setText("");
    EXPECT_TRUE(hint.activeSelf());
}

TEST_F(InputFieldTest, NonInteractableFieldTakesNoFocusAndSwitchedOffFieldLosesIt) {
    field->interactable = false;
    tapAt({200, 200});
    EXPECT_FALSE(field->isFocused());
    field->interactable = true;
    tapAt({200, 200});
    ASSERT_TRUE(field->isFocused());
    // Switching off drops the focus, and switching on again doesn't restore it. Unlike a press
    // elsewhere, this fires no end-of-edit event.
    fieldNode->setActive(false);
    fieldNode->setActive(true);
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(ends.empty());
}
