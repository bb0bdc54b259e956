#include "lessons/Lesson4System/Lesson4System.h"

#include <string>

#include "lessons/Lesson4System/Lesson4Item.h"
#include "marker/SystemLock.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(Lesson4System) {
    type.about("the prism quiz: one model at a time")
        .needsInScene("SystemLock",
                      "the lock controller that locks found content to the screen and runs its buttons");
    type.global("instance", &Lesson4System::instance, Ref<Lesson4System>(),
                "the live quiz; faces read the colours through it")
        .field("items", &Lesson4System::items, "the models, in quiz order")
        .field("selectColor", &Lesson4System::selectColor, "colour of a selected face")
        .field("deselectColor", &Lesson4System::deselectColor, "colour of a face not selected")
        .required("canvasMain", &Lesson4System::canvasMain, "the main panel, shown again by End")
        .required("questionNumber", &Lesson4System::questionNumber,
                  "shows the 1-based number of the current model")
        .required("canvasSelectPrism", &Lesson4System::canvasSelectPrism, "the question step: prism or not")
        .required("canvasConfirm", &Lesson4System::canvasConfirm,
                  "the face selection step with the confirm button")
        .required("canvasResult", &Lesson4System::canvasResult, "the result step")
        .required("scoreText", &Lesson4System::scoreText, "shows the score out of six")
        .required("panelSuccess", &Lesson4System::panelSuccess, "shown with a full score")
        .required("panelFail", &Lesson4System::panelFail, "shown otherwise")
        .state(
            "index", [](const Lesson4System& q) { return q.index; }, "the current model's position in items")
        .state(
            "score", [](const Lesson4System& q) { return q.score; }, "right answers so far")
        .state(
            "isPrism", [](const Lesson4System& q) { return q.isPrism; },
            "the answer given for the current model")
        .op("Prepare", &Lesson4System::Prepare,
            "starts the quiz from the first model with every face deselected")
        .op("SetModel", &Lesson4System::SetModel, {"id"},
            "shows the model at `id` alone and its 1-based number")
        .op("SelectPrism", &Lesson4System::SelectPrism,
            "the prism answer: the current model's faces accept taps and the confirm step shows")
        .op("SelectNotPrism", &Lesson4System::SelectNotPrism, "the not-prism answer, judged at once")
        .op("Back", &Lesson4System::Back, "leaves the face selection, wiping it, back to the question step")
        .op("Confirm", &Lesson4System::Confirm, "judges the prism answer with the selected faces")
        .op("Next", &Lesson4System::Next,
            "judges the current model and goes on to the next one, or to the result after the last")
        .op("Result", &Lesson4System::Result, "shows the result step with the score line")
        .op("Retry", &Lesson4System::Retry, "starts the quiz again (as Prepare)")
        .op("End", &Lesson4System::End, "shows the main panel and unlocks the locked content");
}

namespace {
void show(const Ref<Node>& panel, bool shown) {
    if (panel) panel->setActive(shown);
}
}  // namespace

void Lesson4System::onCreate() { instance = this; }

void Lesson4System::onEnable() { Prepare(); }

Lesson4Item* Lesson4System::current() const {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<std::size_t>(index)].get();
}

void Lesson4System::Prepare() {
    isPrism = false;
    index = 0;
    score = 0;
    for (const auto& item : items) {
        if (!item) continue;
        item->ResetItem();
        item->SetActiveSurface(false);
    }
    show(canvasMain, false);
    show(canvasSelectPrism, true);
    show(canvasConfirm, false);
    show(canvasResult, false);
    SetModel(0);
}

void Lesson4System::SetModel(int id) {
    if (present(*this, questionNumber, "questionNumber")) questionNumber->text = std::to_string(id + 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]) items[i]->node().setActive(static_cast<int>(i) == id);
    }
}

void Lesson4System::SelectPrism() {
    isPrism = true;
    if (Lesson4Item* item = current()) item->isActive = true;
    show(canvasConfirm, true);
    show(canvasSelectPrism, false);
}

void Lesson4System::SelectNotPrism() {
    isPrism = false;
    Next();
}

void Lesson4System::Back() {
    isPrism = false;
    if (Lesson4Item* item = current()) item->ResetItem();
    show(canvasConfirm, false);
    show(canvasSelectPrism, true);
}

void Lesson4System::Confirm() { Next(); }

void Lesson4System::Next() {
    Lesson4Item* item = current();
    if (!item) {
        // No model at this place (an empty or shorter list): nothing to judge.
        log().error("Lesson4System on " + node().path() + ": no item at index " + std::to_string(index));
        return;
    }
    if (item->CheckAnswer(isPrism)) {
        ++score;
        log().info("No. " + std::to_string(index) + " ==> Correct.");
    } else {
        log().info("No. " + std::to_string(index) + " ==> Wrong.");
    }
    isPrism = false;
    if (static_cast<std::size_t>(index) + 1 < items.size()) {
        show(canvasSelectPrism, true);
        show(canvasConfirm, false);
        ++index;
        SetModel(index);
    } else {
        const bool allRight = static_cast<std::size_t>(score) >= items.size();
        show(panelFail, !allRight);
        show(panelSuccess, allRight);
        Result();
    }
}

void Lesson4System::Result() {
    show(canvasSelectPrism, false);
    show(canvasConfirm, false);
    show(canvasResult, true);
    if (present(*this, scoreText, "scoreText")) scoreText->text = std::to_string(score) + "/6 คะแนน";
}

void Lesson4System::Retry() { Prepare(); }

void Lesson4System::End() {
    show(canvasMain, true);
    SystemLock* lock = SystemLock::systemLock.get();
    if (!lock) {
        log().error("Lesson4System on " + node().path() + ": SystemLock.systemLock is not set");
        return;
    }
    lock->ClearLockObject();
}

}  // namespace arbook
