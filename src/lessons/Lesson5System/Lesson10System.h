#pragma once
// The second keypad formula exercise: two alternative sets of expected answers (never mixed), and
// the fields at positions 0, 5 and 7 are one value shown in three places: keys and clear on any of
// them change all three, and their highlights go together. A field's highlight is the material
// colour of its grandparent node.

#include "lessons/Lesson5System/FormulaQuiz.h"

namespace arbook {

class Lesson10System : public FormulaQuiz {
public:
    // The positions of the linked fields.
    static constexpr std::size_t kLinked[] = {0, 5, 7};
    // The positions painted white while a linked field has the focus.
    static constexpr std::size_t kUnlinked[] = {1, 2, 3, 4, 6, 8};

    // The live exercise.
    static inline Ref<Lesson10System> instance;

    // --- scene data ---
    std::vector<std::string> answerSet2;  // the alternative expected texts, by position

    void onCreate() override;
    // A fresh exercise with empty fields.
    void onEnable() override;

protected:
    void showAnswering() override;
    void paint(FormulaText& field, const Color& color) override;
    void paintFocus() override;
    std::vector<std::size_t> linkedGroup() const override;
    bool answersRight() const override;
};

}  // namespace arbook
