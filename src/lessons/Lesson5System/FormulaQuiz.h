#pragma once
// What the two keypad formula exercises share: answer fields (formula texts) that take the focus
// when tapped, a keypad whose keys append text to the focused field, a clear key, an enter key that
// closes the keypad, and a confirm step that compares every field's text, exactly, with expected
// answers and shows a success or fail panel. Keys, clear and enter do nothing while no field has the
// focus. The exercises differ in where a field's highlight is painted, in linked fields, in their
// answer sets and in which panels they show; they override the hooks below.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"

namespace arbook {

class FormulaText;
class Text;

class FormulaQuiz : public Component {
public:
    // Highlight of the focused field (255, 235, 4) and of the others.
    static constexpr Color kYellow{1.0f, 0.9215686f, 0.01568628f, 1.0f};
    static constexpr Color kWhite{1, 1, 1, 1};

    // --- scene data ---
    std::vector<Ref<FormulaText>> mathFields;  // the answer fields, in answer order
    Ref<Node> keyboard;
    std::vector<std::string> answerSet1;  // expected text of each field, by position
    Ref<Node> canvasMain, canvasConfirm, canvasResult;
    Ref<Text> scoreText;
    std::string score;  // what the result step shows, right or wrong
    Ref<Node> panelSuccess, panelFail;

    // --- state ---
    Ref<FormulaText> textfieldFocus;  // none until the first SetTextfield, never cleared after

    ~FormulaQuiz() override = 0;

    // Empties the fields unless `isRetry`, and shows the answering step.
    void Prepare(bool isRetry);
    // Focuses the field at `position` of mathFields: the keypad opens and the highlights follow.
    // (Bindings pass literals, so a field's tap area names its field by position.)
    void SetTextfield(int position);
    // Appends `t` to the focused field.
    void Key(std::string t);
    // Empties the focused field.
    void ClearText();
    // Closes the keypad and paints the focused field white again; the focus stays.
    void Enter();
    // Judges the answers and shows the result step.
    void Confirm();
    void Result();
    // Back to answering with the typed answers kept.
    void Retry();
    // Shows the main panel and unlocks the locked content.
    virtual void End();

    // Whether field i's text equals entry i of `expected` for every field, exactly (no trimming).
    // A set with fewer entries than there are fields, or an empty field reference, does not match.
    static bool fieldsMatch(const std::vector<Ref<FormulaText>>& fields, const std::vector<std::string>& expected);

protected:
    // Shows and hides the panels of the answering step.
    virtual void showAnswering() = 0;
    // Paints the highlight of one field.
    virtual void paint(FormulaText& field, const Color& color) = 0;
    // Repaints every highlight for the current focus.
    virtual void paintFocus();
    // Positions of the fields that always hold the same text as the focused one (the focus included);
    // empty when the focus is linked to none.
    virtual std::vector<std::size_t> linkedGroup() const { return {}; }
    // Whether the fields hold a right answer.
    virtual bool answersRight() const { return fieldsMatch(mathFields, answerSet1); }
    // The field at `position`, or nullptr.
    FormulaText* fieldAt(std::size_t position) const;
    // The position of the focused field in mathFields, or -1.
    int focusPosition() const;
    void show(const Ref<Node>& panel, bool shown) const;
    // Asks the lock controller to clear the locked object.
    void clearLock();
};

}  // namespace arbook
