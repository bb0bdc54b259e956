#pragma once
// The prism quiz: one model at a time; the pupil answers prism or not prism, and for a prism selects
// the faces that make its answer, then confirms. After the last model the result step shows the
// score out of six and a success or fail panel; End unlocks the content through the lock controller.

#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"

namespace arbook {

class Lesson4Item;
class Text;

class Lesson4System : public Component {
public:
    // The live quiz; faces read the colours through it.
    static inline Ref<Lesson4System> instance;

    // --- scene data ---
    std::vector<Ref<Lesson4Item>> items;  // the models, in quiz order
    Color selectColor{1, 1, 0, 1};
    Color deselectColor{1, 1, 1, 1};
    Ref<Node> canvasMain;
    Ref<Text> questionNumber;
    Ref<Node> canvasSelectPrism, canvasConfirm, canvasResult;
    Ref<Text> scoreText;
    Ref<Node> panelSuccess, panelFail;

    // --- state ---
    int index = 0;
    int score = 0;
    bool isPrism = false;

    void onCreate() override;
    void onEnable() override;

    // Starts the quiz from the first model with every face deselected.
    void Prepare();
    // Shows the model at `id` alone and its 1-based number.
    void SetModel(int id);
    // The prism answer: the current model's faces accept taps and the confirm step shows.
    void SelectPrism();
    // The not-prism answer, judged at once.
    void SelectNotPrism();
    // Leaves the face selection, wiping it, back to the question step.
    void Back();
    // Judges the prism answer with the selected faces.
    void Confirm();
    // Judges the current model and goes on to the next one, or to the result after the last.
    void Next();
    // Shows the result step with the score line.
    void Result();
    void Retry();
    // Shows the main panel and unlocks the locked content.
    void End();

private:
    Lesson4Item* current() const;
};

}  // namespace arbook
