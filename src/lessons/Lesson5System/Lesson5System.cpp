/*
 * Runs an exercise that starts in two stages. Enabling hides the panels and starts the sound; the
 * answer fields stay hidden until EndAnimation calls the base's Prepare. Disabling brings the main
 * panel back and stops the sound.
 */
#include "lessons/Lesson5System/Lesson5System.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/gui/FormulaText.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Renderer.h"
#include "platform/ui/Image.h"

namespace arbook {

ARBOOK_REGISTER(Lesson5System) {
    type.about("the first keypad formula exercise");
    type.base<FormulaQuiz>()
        .global("instance", &Lesson5System::instance, Ref<Lesson5System>(), "the live exercise")
        .required("canvasTextfield", &Lesson5System::canvasTextfield, "holds the answer fields")
        .required("_audio", &Lesson5System::_audio, "plays while the exercise is active")
        .op("EndAnimation", &Lesson5System::EndAnimation,
            "called by the scene data when the opening animation ends: fresh, empty fields");
}

void Lesson5System::onCreate() { instance = this; }

void Lesson5System::onEnable() {
    show(canvasMain, false);
    show(canvasTextfield, false);
    // Without an audio source the exercise still runs, silent; onDisable skips it without a second
    // log line.
    if (_audio) {
        _audio->play();
    } else {
        log().error("Lesson5System on " + node().path() + ": _audio is not set");
    }
}

void Lesson5System::onDisable() {
    show(canvasMain, true);
    if (_audio) _audio->stop();
}

void Lesson5System::EndAnimation() { Prepare(false); }

// The base runs first, so hiding the result here has the last word on that panel.
void Lesson5System::End() {
    FormulaQuiz::End();
    show(canvasResult, false);
}

// Leaves canvasMain alone: onEnable hid it and onDisable shows it again.
void Lesson5System::showAnswering() {
    show(canvasTextfield, true);
    show(canvasConfirm, true);
    show(canvasResult, false);
}

void Lesson5System::paint(FormulaText& field, const Color& color) {
    Node* parent = field.node().parent();
    if (!parent) return;
    // The image wins when the parent has both; the renderer is looked up only when there is no
    // image.
    if (auto* image = parent->getComponent<Image>()) {
        image->color = color;
    } else if (auto* renderer = parent->getComponent<Renderer>()) {
        renderer->setColor(color);
    }
}

}  // namespace arbook
