/*
 * Leads the pupil through the models and counts the right answers. index names the model being
 * asked, and isPrism holds the pending answer until Next has judged it. Both answers end in Next:
 * not-prism goes there directly, while prism first opens the faces for selection and waits for
 * Confirm. The model itself decides whether the answer is right; this code moves the score, the
 * index and the panels.
 */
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
    type.global("instance", &Lesson4System::instance, Ref<Lesson4System>())
        .field("items", &Lesson4System::items)
        .field("selectColor", &Lesson4System::selectColor)
        .field("deselectColor", &Lesson4System::deselectColor)
        .required("canvasMain", &Lesson4System::canvasMain)
        .required("questionNumber", &Lesson4System::questionNumber)
        .required("canvasSelectPrism", &Lesson4System::canvasSelectPrism)
        .required("canvasConfirm", &Lesson4System::canvasConfirm)
        .required("canvasResult", &Lesson4System::canvasResult)
        .required("scoreText", &Lesson4System::scoreText)
        .required("panelSuccess", &Lesson4System::panelSuccess)
        .required("panelFail", &Lesson4System::panelFail)
        .state("index", [](const Lesson4System& q) { return q.index; })
        .state("score", [](const Lesson4System& q) { return q.score; })
        .state("isPrism", [](const Lesson4System& q) { return q.isPrism; })
        .op("Prepare", &Lesson4System::Prepare)
        .op("SetModel", &Lesson4System::SetModel)
        .op("SelectPrism", &Lesson4System::SelectPrism)
        .op("SelectNotPrism", &Lesson4System::SelectNotPrism)
        .op("Back", &Lesson4System::Back)
        .op("Confirm", &Lesson4System::Confirm)
        .op("Next", &Lesson4System::Next)
        .op("Result", &Lesson4System::Result)
        .op("Retry", &Lesson4System::Retry)
        .op("End", &Lesson4System::End);
}

namespace {
// A missing panel is skipped without a report, so the other steps still run.
void show(const Ref<Node>& panel, bool shown) {
    if (panel) panel->setActive(shown);
}
}  // namespace

// This must come before the first Prepare, because resetting a model repaints its faces and they
// read their colours through instance.
void Lesson4System::onCreate() { instance = this; }

void Lesson4System::onEnable() { Prepare(); }

// Returns null for an index outside the list and also for an empty entry inside it.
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

// Leaves index alone, so the caller keeps the two in step. An id of 0 shows "1" and switches on
// the first model; an id outside the list hides them all.
void Lesson4System::SetModel(int id) {
    if (present(*this, questionNumber, "questionNumber")) questionNumber->text = std::to_string(id + 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]) items[i]->node().setActive(static_cast<int>(i) == id);
    }
}

void Lesson4System::SelectPrism() {
    isPrism = true;
    // Opens the current model's faces to taps; ResetItem closes them again.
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
    // Clears both the selected faces and the permission to tap. index and score stay, so the same
    // model is asked again.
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
    // Judging comes before isPrism is cleared and index moves on, since it needs both the pending
    // answer and the current model. The log uses the zero-based index, so the first question is
    // "No. 0".
    if (item->CheckAnswer(isPrism)) {
        ++score;
        log().info("No. " + std::to_string(index) + " ==> Correct.");
    } else {
        log().info("No. " + std::to_string(index) + " ==> Wrong.");
    }
    isPrism = false;
    // With three models, indexes 0 and 1 go on to the next one, and index 2 leads to the result.
    if (static_cast<std::size_t>(index) + 1 < items.size()) {
        show(canvasSelectPrism, true);
        show(canvasConfirm, false);
        ++index;
        SetModel(index);
    } else {
        // With three models, a score of 3 picks the success panel and 2 the fail panel.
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
    // A score of 4 reads "4/6 คะแนน".
    if (present(*this, scoreText, "scoreText")) scoreText->text = std::to_string(score) + "/6 คะแนน";
}

void Lesson4System::Retry() { Prepare(); }

void Lesson4System::End() {
    // The main panel is shown first, so it appears even when no lock controller is found.
    show(canvasMain, true);
    SystemLock* lock = SystemLock::systemLock.get();
    if (!lock) {
        log().error("Lesson4System on " + node().path() + ": SystemLock.systemLock is not set");
        return;
    }
    lock->ClearLockObject();
}

}  // namespace arbook
