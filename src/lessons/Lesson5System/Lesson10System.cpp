/*
 * Narrows the shared quiz to an exercise where three answer positions behave as one. Enabling
 * calls the base's Prepare straight away; after that linkedGroup, driven by the focused position,
 * decides whether paintFocus uses the base highlight or colours the whole group. A check passes on
 * either of two answer sets.
 */
#include "lessons/Lesson5System/Lesson10System.h"

#include <algorithm>

#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/gui/FormulaText.h"
#include "platform/physics/Renderer.h"

namespace arbook {

ARBOOK_REGISTER(Lesson10System) {
    type.about("the second keypad formula exercise");
    type.base<FormulaQuiz>()
        .global("instance", &Lesson10System::instance, Ref<Lesson10System>(), "the live exercise")
        .field("answerSet2", &Lesson10System::answerSet2, "the alternative expected texts, by position");
}

void Lesson10System::onCreate() { instance = this; }

void Lesson10System::onEnable() { Prepare(false); }

void Lesson10System::showAnswering() {
    show(canvasMain, false);
    show(canvasConfirm, true);
    show(canvasResult, false);
}

// A missing parent, grandparent or renderer leaves the colour as it was, without a log line.
void Lesson10System::paint(FormulaText& field, const Color& color) {
    Node* parent = field.node().parent();
    Node* grandparent = parent ? parent->parent() : nullptr;
    if (!grandparent) return;
    if (auto* renderer = grandparent->getComponent<Renderer>()) renderer->setColor(color);
}

// Focus at 5 gives {0, 5, 7}; focus at 3, or a negative position, gives an empty list, which
// paintFocus takes as "use the base highlight".
std::vector<std::size_t> Lesson10System::linkedGroup() const {
    const int at = focusPosition();
    if (at < 0 || std::find(std::begin(kLinked), std::end(kLinked), static_cast<std::size_t>(at)) == std::end(kLinked))
        return {};
    return {std::begin(kLinked), std::end(kLinked)};
}

void Lesson10System::paintFocus() {
    if (linkedGroup().empty()) {
        FormulaQuiz::paintFocus();
        return;
    }
    // The linked group lights up together; fields past the ninth keep their colour.
    for (std::size_t i : kLinked) {
        if (FormulaText* f = fieldAt(i)) paint(*f, kYellow);
    }
    for (std::size_t i : kUnlinked) {
        if (FormulaText* f = fieldAt(i)) paint(*f, kWhite);
    }
}

bool Lesson10System::answersRight() const {
    // The second set is compared only when the first one fails.
    return fieldsMatch(mathFields, answerSet1) || fieldsMatch(mathFields, answerSet2);
}

}  // namespace arbook
