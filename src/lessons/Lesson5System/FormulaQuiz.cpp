/*
 * Carries out the typing, focusing and judging common to the formula exercises. SetTextfield
 * chooses the focus, and the keypad operations then work on that field and copy its text to the
 * fields linked with it. Confirm asks answersRight for the verdict, sets the panels and moves to
 * the result step. The derived class supplies showAnswering and paint, and may replace the
 * linking, the judging and End.
 */
#include "lessons/Lesson5System/FormulaQuiz.h"

#include "marker/SystemLock.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/gui/FormulaText.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(FormulaQuiz) {
    type.about("what the two keypad formula exercises share")
        .needsInScene("SystemLock",
                      "the lock controller that locks found content to the screen and runs its buttons");
    type.field("mathFields", &FormulaQuiz::mathFields, "the answer fields, in answer order")
        .required("keyboard", &FormulaQuiz::keyboard,
                  "the on-screen keypad, shown while a field has the focus")
        .field("answerSet1", &FormulaQuiz::answerSet1, "expected text of each field, by position")
        .required("canvasMain", &FormulaQuiz::canvasMain, "the main panel, shown again by End")
        .required("canvasConfirm", &FormulaQuiz::canvasConfirm, "the answering step with the confirm button")
        .required("canvasResult", &FormulaQuiz::canvasResult, "the result step")
        .required("scoreText", &FormulaQuiz::scoreText, "shows the score on the result step")
        .field("score", &FormulaQuiz::score, "what the result step shows, right or wrong")
        .required("panelSuccess", &FormulaQuiz::panelSuccess, "shown when every answer is right")
        .required("panelFail", &FormulaQuiz::panelFail, "shown when some answer is wrong")
        .state(
            "textfieldFocus", [](const FormulaQuiz& q) { return q.textfieldFocus; },
            "the answer field the keypad types into")
        .op("Prepare", &FormulaQuiz::Prepare, {"isRetry"},
            "empties the fields unless `isRetry`, and shows the answering step")
        .op("SetTextfield", &FormulaQuiz::SetTextfield, {"position"},
            "focuses the field at `position` of mathFields")
        .op("Key", &FormulaQuiz::Key, {"t"}, "appends `t` to the focused field")
        .op("ClearText", &FormulaQuiz::ClearText, "empties the focused field")
        .op("Enter", &FormulaQuiz::Enter,
            "closes the keypad and paints the focused field white again; the focus stays")
        .op("Confirm", &FormulaQuiz::Confirm, "judges the answers and shows the result step")
        .op("Result", &FormulaQuiz::Result, "shows the result step with the score")
        .op("Retry", &FormulaQuiz::Retry, "back to answering with the typed answers kept")
        .op("End", &FormulaQuiz::End, "shows the main panel and unlocks the locked content");
}

// The destructor is pure virtual, which keeps the class abstract, but derived destructors still
// call it, so it needs this definition.
FormulaQuiz::~FormulaQuiz() = default;

bool FormulaQuiz::fieldsMatch(const std::vector<Ref<FormulaText>>& fields, const std::vector<std::string>& expected) {
    // This check keeps expected[i] in range below. Extra expected entries are ignored: two fields
    // against three entries compare only the first two.
    if (expected.size() < fields.size()) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i] || fields[i]->text != expected[i]) return false;
    }
    return true;
}

FormulaText* FormulaQuiz::fieldAt(std::size_t position) const {
    // Null stands for a position past the end as well as for an empty reference, so callers need a
    // single test.
    return position < mathFields.size() ? mathFields[position].get() : nullptr;
}

// Gives -1 both when nothing has the focus and when the focused field is not in mathFields. If a
// field is listed twice, the first position counts.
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
    // Only the texts are emptied here; the focus survives a fresh start as well as a retry.
    if (!isRetry) {
        for (const auto& field : mathFields) {
            if (field) field->text.clear();
        }
    }
    showAnswering();
}

void FormulaQuiz::SetTextfield(int position) {
    // Negative positions are caught before the cast to an unsigned type. A position without a
    // field leaves the keypad, the focus and the highlights as they were.
    FormulaText* field = position >= 0 ? fieldAt(static_cast<std::size_t>(position)) : nullptr;
    if (!field) {
        log().error(typeName() + " on " + node().path() + ": no answer field at position " + std::to_string(position));
        return;
    }
    show(keyboard, true);
    // The focus must be set before paintFocus, which compares each field with it.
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
    // Linked fields receive the whole text, not just the new key, so they match even if they
    // differed before. With "2x" in the focused field, the key "+" leaves "2x+" in the whole
    // group. Without links the group is empty and only the focused field changes.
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
    // An empty group means the focus has no links, so it is painted on its own. Otherwise the
    // group includes the focus, and the loop below covers it too.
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
    // The verdict goes through a virtual hook, so an exercise with other answer sets changes the
    // outcome without replacing this step.
    const bool right = answersRight();
    show(panelSuccess, right);
    show(panelFail, !right);
    Result();
}

void FormulaQuiz::Result() {
    show(canvasConfirm, false);
    show(canvasResult, true);
    if (scoreText) {
        // score is fixed text from scene data, not a count, so it is the same for right and wrong
        // answers.
        scoreText->text = score;
    } else {
        log().error(typeName() + " on " + node().path() + ": scoreText is not set");
    }
}

// Passing true skips the emptying, so the pupil can correct the earlier answers.
void FormulaQuiz::Retry() { Prepare(true); }

void FormulaQuiz::End() {
    show(canvasMain, true);
    clearLock();
}

// Separate from End, which is virtual, so an override that shows other panels can still release
// the lock.
void FormulaQuiz::clearLock() {
    SystemLock* lock = SystemLock::systemLock.get();
    if (!lock) {
        log().error(typeName() + " on " + node().path() + ": SystemLock.systemLock is not set");
        return;
    }
    lock->ClearLockObject();
}

}  // namespace arbook
