/*
 * Holds the selection of one face and paints it. A tap passes the model's isActive gate, flips the
 * selection and repaints, while Lesson4Item resets the flag and later asks for the verdict. The
 * colours come from the live Lesson4System, so its instance must be set before a face is painted.
 */
#include "lessons/Lesson4System/Lesson4Surface.h"

#include <string>

#include "lessons/Lesson4System/Lesson4Item.h"
#include "lessons/Lesson4System/Lesson4System.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/physics/Renderer.h"

namespace arbook {

ARBOOK_REGISTER(Lesson4Surface) {
    type.about("one tappable face of a prism-quiz model");
    type.required("lesson4Item", &Lesson4Surface::lesson4Item,
                  "the model that owns this face; without it a tap on the face does nothing")
        .field("_renderer", &Lesson4Surface::_renderer,
               "taken from the face's own node when the face is created")
        .field("isCorrect", &Lesson4Surface::isCorrect, "the face belongs to the right selection")
        .state(
            "answer", [](const Lesson4Surface& s) { return s.answer; }, "the pupil has selected this face")
        .op("SetColor", &Lesson4Surface::SetColor, "flips the selection and repaints the face")
        .op("CheckAnswer", &Lesson4Surface::CheckAnswer,
            "whether the pupil's selection of this face is the right one");
}

void Lesson4Surface::onCreate() {
    // A renderer on the node replaces the one from scene data; without one, the scene value stays.
    if (auto* r = node().getComponent<Renderer>()) _renderer = r;
}

void Lesson4Surface::onColliderTap() {
    if (!lesson4Item || !lesson4Item->isActive) return;
    const Node* parent = node().parent();
    log().info("Click => " + (parent ? parent->name() : std::string()) + "_" + node().name());
    SetColor();
}

void Lesson4Surface::SetColor() {
    answer = !answer;
    Paint();
}

// Leaving a face unselected is also right when it does not belong to the selection: false equals
// false.
bool Lesson4Surface::CheckAnswer() { return answer == isCorrect; }

void Lesson4Surface::Paint() {
    // Painting can fail after the selection has changed; the flag keeps its new value and only the
    // colour stays behind.
    Lesson4System* quiz = Lesson4System::instance.get();
    if (!quiz) {
        log().error("Lesson4Surface on " + node().path() + ": Lesson4System.instance is not set");
        return;
    }
    if (!_renderer) {
        log().error("Lesson4Surface on " + node().path() + ": _renderer is not set");
        return;
    }
    _renderer->setColor(answer ? quiz->selectColor : quiz->deselectColor);
}

}  // namespace arbook
