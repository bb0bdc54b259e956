#include "lessons/Lesson5System/FormulaQuiz.h"

#include "marker/SystemLock.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/gui/FormulaText.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(FormulaQuiz) {
    type.field("mathFields", &FormulaQuiz::mathFields)
        .required("keyboard", &FormulaQuiz::keyboard)
        .field("answerSet1", &FormulaQuiz::answerSet1)
        .required("canvasMain", &FormulaQuiz::canvasMain)
        .required("canvasConfirm", &FormulaQuiz::canvasConfirm)
        .required("canvasResult", &FormulaQuiz::canvasResult)
        .required("scoreText", &FormulaQuiz::scoreText)
        .field("score", &FormulaQuiz::score)
        .required("panelSuccess", &FormulaQuiz::panelSuccess)
        .required("panelFail", &FormulaQuiz::panelFail)
        .state("textfieldFocus", [](const FormulaQuiz& q) { return q.textfieldFocus; })
        .op("Prepare", &FormulaQuiz::Prepare)
        .op("SetTextfield", &FormulaQuiz::SetTextfield)
        .op("Key", &FormulaQuiz::Key)
        .op("ClearText", &FormulaQuiz::ClearText)
        .op("Enter", &FormulaQuiz::Enter)
        .op("Confirm", &FormulaQuiz::Confirm)
        .op("Result", &FormulaQuiz::Result)
        .op("Retry", &FormulaQuiz::Retry)
        .op("End", &FormulaQuiz::End);
}

FormulaQuiz::~FormulaQuiz() = default;

bool FormulaQuiz::fieldsMatch(const std::vector<Ref<FormulaText>>& fields, const std::vector<std::string>& expected) {
    if (expected.size() < fields.size()) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i] || fields[i]->text != expected[i]) return false;
    }
    return true;
}

FormulaText* FormulaQuiz::fieldAt(std::size_t position) const {
    return position < mathFields.size() ? mathFields[position].get() : nullptr;
}

int FormulaQuiz::focusPosition() const {
    if (!textfieldFocus) return -1;
    for (std::size_t i = 0; i < mathFields.size(); ++i) {
        if (mathFields[i] == textfieldFocus) return static_cast<int>(i);
    }
    return -1;
}

void FormulaQuiz::show(const Ref<Node>& panel, bool shown) const {
    if (panel) panel->setActive(shown);
}

void FormulaQuiz::Prepare(bool isRetry) {
    if (!isRetry) {
        for (const auto& field : mathFields) {
            if (field) field->text.clear();
        }
    }
    showAnswering();
}

void FormulaQuiz::SetTextfield(int position) {
    FormulaText* field = position >= 0 ? fieldAt(static_cast<std::size_t>(position)) : nullptr;
    if (!field) {
        log().error(typeName() + " on " + node().path() + ": no answer field at position " + std::to_string(position));
        return;
    }
    show(keyboard, true);
    textfieldFocus = field;
    paintFocus();
}

void FormulaQuiz::paintFocus() {
    for (const auto& field : mathFields) {
        if (field) paint(*field, field == textfieldFocus ? kYellow : kWhite);
    }
}

void FormulaQuiz::Key(std::string t) {
    if (!textfieldFocus) return;
    textfieldFocus->text += t;
    for (std::size_t i : linkedGroup()) {
        if (FormulaText* f = fieldAt(i)) f->text = textfieldFocus->text;
    }
}

void FormulaQuiz::ClearText() {
    if (!textfieldFocus) return;
    textfieldFocus->text.clear();
    for (std::size_t i : linkedGroup()) {
        if (FormulaText* f = fieldAt(i)) f->text.clear();
    }
}

void FormulaQuiz::Enter() {
    if (!textfieldFocus) return;
    show(keyboard, false);
    const auto group = linkedGroup();
    if (group.empty()) {
        paint(*textfieldFocus, kWhite);
        return;
    }
    for (std::size_t i : group) {
        if (FormulaText* f = fieldAt(i)) paint(*f, kWhite);
    }
}

void FormulaQuiz::Confirm() {
    const bool right = answersRight();
    show(panelSuccess, right);
    show(panelFail, !right);
    Result();
}

void FormulaQuiz::Result() {
    show(canvasConfirm, false);
    show(canvasResult, true);
    if (scoreText) {
        scoreText->text = score;
    } else {
        log().error(typeName() + " on " + node().path() + ": scoreText is not set");
    }
}

void FormulaQuiz::Retry() { Prepare(true); }

void FormulaQuiz::End() {
    show(canvasMain, true);
    clearLock();
}

void FormulaQuiz::clearLock() {
    SystemLock* lock = SystemLock::systemLock.get();
    if (!lock) {
        log().error(typeName() + " on " + node().path() + ": SystemLock.systemLock is not set");
        return;
    }
    lock->ClearLockObject();
}

}  // namespace arbook
