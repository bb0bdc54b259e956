// Judging of the keypad formula exercises: exact text equality, field by field, against one set, and
// in the second exercise against either of two sets without mixing them; linked fields and keys
// without a focus.
#include <gtest/gtest.h>

#include "lessons/Lesson5System/Lesson10System.h"
#include "platform/App.h"
#include "platform/gui/FormulaText.h"

namespace arbook {
namespace {

class FormulaJudging : public ::testing::Test {
protected:
    void fields(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            auto& f = app.createNode("F" + std::to_string(i)).addComponent<FormulaText>();
            refs.emplace_back(&f);
        }
    }
    void type(const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) refs[i]->text = texts[i];
    }
    App app;
    std::vector<Ref<FormulaText>> refs;
};

TEST_F(FormulaJudging, ExactEquality) {
    fields(3);
    const std::vector<std::string> expected = {"x^{2}", "2x", "1"};
    struct Case {
        std::vector<std::string> typed;
        bool right;
    };
    const std::vector<Case> cases = {
        {{"x^{2}", "2x", "1"}, true},
        {{"x^{2}", "2x", "1 "}, false},  // a trailing blank
        {{"X^{2}", "2x", "1"}, false},   // case
        {{"x^2", "2x", "1"}, false},     // markup
        {{"", "", ""}, false},
    };
    for (const Case& c : cases) {
        type(c.typed);
        EXPECT_EQ(FormulaQuiz::fieldsMatch(refs, expected), c.right) << c.typed[0] << "|" << c.typed[2] << "|";
    }
}

TEST_F(FormulaJudging, ShortSetOrMissingFieldNeverMatches) {
    fields(3);
    type({"a", "b", "c"});
    EXPECT_FALSE(FormulaQuiz::fieldsMatch(refs, {"a", "b"}));
    EXPECT_TRUE(FormulaQuiz::fieldsMatch(refs, {"a", "b", "c", "extra"}));
    refs[1]->node().destroy();
    EXPECT_FALSE(FormulaQuiz::fieldsMatch(refs, {"a", "b", "c"}));
}

class Lesson10Judging : public FormulaJudging {
protected:
    void SetUp() override {
        fields(9);
        quiz = &app.createNode("Lesson").addComponent<Lesson10System>();
        quiz->mathFields = refs;
        quiz->answerSet1 = {"a", "2", "3", "4", "5", "a", "6", "a", "7"};
        quiz->answerSet2 = {"b", "7", "6", "5", "4", "b", "3", "b", "2"};
    }
    Lesson10System* quiz = nullptr;
};

TEST_F(Lesson10Judging, EitherSetButNeverAMix) {
    Node& success = app.createNode("Success");
    quiz->panelSuccess = &success;
    type(quiz->answerSet1);
    quiz->Confirm();
    EXPECT_TRUE(success.activeSelf());
    type(quiz->answerSet2);
    quiz->Confirm();
    EXPECT_TRUE(success.activeSelf());
    // The first four from one set, the rest from the other.
    type({"a", "2", "3", "4", "4", "b", "3", "b", "2"});
    quiz->Confirm();
    EXPECT_FALSE(success.activeSelf());
}

TEST_F(Lesson10Judging, LinkedFieldsStayEqual) {
    quiz->SetTextfield(5);
    quiz->Key("x");
    quiz->Key("2");
    for (std::size_t i : {0, 5, 7}) EXPECT_EQ(refs[i]->text, "x2") << i;
    EXPECT_EQ(refs[1]->text, "");
    quiz->SetTextfield(1);
    quiz->Key("9");
    EXPECT_EQ(refs[1]->text, "9");
    EXPECT_EQ(refs[0]->text, "x2");
    quiz->SetTextfield(7);
    quiz->ClearText();
    for (std::size_t i : {0, 5, 7}) EXPECT_EQ(refs[i]->text, "") << i;
    EXPECT_EQ(refs[1]->text, "9");
}

TEST_F(Lesson10Judging, KeysClearAndEnterWithoutFocusDoNothing) {
    Node& keyboard = app.createNode("Keyboard");
    quiz->keyboard = &keyboard;
    type({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    quiz->Key("x");
    quiz->ClearText();
    quiz->Enter();
    EXPECT_TRUE(keyboard.activeSelf());
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(refs[i]->text.size(), 1u) << i;
    // A focus at a position that is not a field is refused and leaves no focus.
    quiz->SetTextfield(9);
    quiz->Key("x");
    EXPECT_FALSE(quiz->textfieldFocus);
    EXPECT_EQ(refs[0]->text, "a");
}

}  // namespace
}  // namespace arbook
