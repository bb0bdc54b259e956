#pragma once
// One tappable face of a prism-quiz model. While its model accepts taps, a tap selects or deselects
// the face, which then shows the quiz's select or deselect colour on its renderer's material.

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/physics/ColliderPointerHandler.h"

namespace arbook {

class Lesson4Item;
class Renderer;

class Lesson4Surface : public Component, public ColliderPointerHandler {
public:
    // --- scene data ---
    Ref<Lesson4Item> lesson4Item;  // the model that owns this face
    Ref<Renderer> _renderer;       // taken from the face's own node when the face is created
    bool isCorrect = false;        // the face belongs to the right selection

    // --- state ---
    bool answer = false;  // the pupil has selected this face

    void onCreate() override;
    // Toggles the face while its model accepts taps, whatever this component's own switch says.
    void onColliderTap() override;

    // Flips the selection and repaints the face.
    void SetColor();
    // Whether the pupil's selection of this face is the right one.
    bool CheckAnswer();
    // Paints the face for its current selection.
    void Paint();
};

}  // namespace arbook
