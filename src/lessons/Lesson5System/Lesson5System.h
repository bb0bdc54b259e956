#pragma once
// The first keypad formula exercise: one set of expected answers. A sound plays while it is active;
// its answer fields are emptied and shown only when the opening animation ends (EndAnimation). A
// field's highlight is the colour of its parent's UI image, else of its parent's material.

#include "lessons/Lesson5System/FormulaQuiz.h"

namespace arbook {

class AudioSource;

class Lesson5System : public FormulaQuiz {
public:
    // The live exercise.
    static inline Ref<Lesson5System> instance;

    // --- scene data ---
    Ref<Node> canvasTextfield;  // holds the answer fields
    Ref<AudioSource> _audio;    // plays while the exercise is active

    void onCreate() override;
    // Hides the main panel and the fields and starts the sound.
    void onEnable() override;
    // Shows the main panel and stops the sound.
    void onDisable() override;

    // Called by the scene data when the opening animation ends: fresh, empty fields.
    void EndAnimation();
    // Also hides the result step.
    void End() override;

protected:
    void showAnswering() override;
    void paint(FormulaText& field, const Color& color) override;
};

}  // namespace arbook
