#pragma once
// One model of the prism quiz with its tappable faces. It judges the pupil's answer: a prism is right
// only when answered prism with exactly the right faces selected; a non-prism only when answered
// not-prism.

#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"

namespace arbook {

class Lesson4Surface;

class Lesson4Item : public Component {
public:
    // Faces on this node and its active descendants, gathered when the item is created.
    std::vector<Ref<Lesson4Surface>> surfaces;
    bool isActive = false;   // state: the faces accept taps
    bool isCorrect = false;  // state: the outcome of the last check
    bool isPrism = false;    // scene data: this model is a prism

    void onCreate() override;

    // Deselects and repaints every face; the faces stop accepting taps.
    void ResetItem();
    // Switches every face component on or off (taps are gated by isActive, not by this).
    void SetActiveSurface(bool flag);
    // Judges the answer `_isPrism` against this model and its faces; stores it in isCorrect.
    bool CheckAnswer(bool _isPrism);
};

}  // namespace arbook
