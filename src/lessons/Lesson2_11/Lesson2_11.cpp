/*
 * Runs one timed round at a time. Prepare() resets the round on activation, and GameStart() starts
 * two things side by side: a repeating timer that calls GenModel() and the countdown() routine,
 * which calls EndGame() when it runs out. Targets reach the game through the static instance: they
 * call AddScore() when tapped and watch state to learn that the round is over. The handles
 * spawning_ and countdown_ tell whether a round is running, so they are cleared whenever it stops.
 */
#include "lessons/Lesson2_11/Lesson2_11.h"

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/NumberFormat.h"
#include "platform/Registry.h"
#include "platform/storage/Random.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(Lesson2_11) {
    type.about("the tap-the-target game");
    type.global("instance", &Lesson2_11::instance, Ref<Lesson2_11>(),
                "the live game; targets report their taps to it")
        .required("canvasMain", &Lesson2_11::canvasMain, "the game screen")
        .required("canvasResult", &Lesson2_11::canvasResult, "the result step")
        .required("btnStart", &Lesson2_11::btnStart, "the start button")
        .required("timeText", &Lesson2_11::timeText, "shows the seconds left")
        .required("scoreTextMain", &Lesson2_11::scoreTextMain, "shows the running score")
        .required("scoreText", &Lesson2_11::scoreText, "shows the final score")
        .required("modelPos", &Lesson2_11::modelPos, "the parent under which targets appear")
        .field("models", &Lesson2_11::models, "target templates; one is picked at random per spawn")
        .field("score", &Lesson2_11::score, "the score of the game so far")
        .field("state", &Lesson2_11::state, "\"Ready\" before and during a game, \"End\" after it")
        .field("gameDuration", &Lesson2_11::gameDuration, "length of a game, seconds")
        .field("delaySpawn", &Lesson2_11::delaySpawn, "seconds between two targets")
        .field("successScore", &Lesson2_11::successScore, "points for a tap on a right target")
        .field("failScore", &Lesson2_11::failScore, "points for a tap on a wrong target")
        .op("Prepare", &Lesson2_11::Prepare, "resets score, state and texts and shows the start button")
        .op("GameStart", &Lesson2_11::GameStart, "starts spawning and the countdown")
        .op("GenModel", &Lesson2_11::GenModel,
            "copies one randomly chosen template under modelPos, to vanish by itself after 10.5 seconds")
        .op("AddScore", &Lesson2_11::AddScore, {"isCorrect"},
            "adds the score of one tap and shows the running score")
        .op("EndGame", &Lesson2_11::EndGame, "stops spawning and the countdown and shows the final score");
}

namespace {
void showPanel(const Ref<Node>& panel, bool shown) {
    if (panel) panel->setActive(shown);
}
void setText(const Component& owner, const Ref<Text>& text, const char* field, std::string value) {
    if (present(owner, text, field)) text->text = std::move(value);
}
}  // namespace

// A later created game replaces an earlier one as the receiver of taps.
void Lesson2_11::onCreate() { instance = this; }

void Lesson2_11::onEnable() { Prepare(); }

void Lesson2_11::onDisable() {
    // The countdown that would end the spawning ends with the deactivation; the spawning must too,
    // or targets would go on appearing under a game that is over.
    if (spawning_) cancel(spawning_);
    // An empty handle lets GameStart() begin a new round after the next activation; a stale one
    // could make it return early.
    spawning_ = TimerHandle{};
}

void Lesson2_11::Prepare() {
    score = 0;
    state = "Ready";
    showPanel(canvasMain, true);
    showPanel(btnStart, true);
    showPanel(canvasResult, false);
    setText(*this, scoreTextMain, "scoreTextMain", "0");
    setText(*this, timeText, "timeText", std::to_string(gameDuration));
}

void Lesson2_11::GameStart() {
    showPanel(btnStart, false);
    // A second start while a game runs would double the spawning; the running one goes on instead.
    if (spawning_ || routineRunning(countdown_)) return;
    // With the default delay of 3 seconds, targets appear 1, 4, 7, 10 and so on seconds after the
    // start.
    spawning_ = schedule(kFirstSpawn, delaySpawn, [this] { GenModel(); });
    countdown_ = startRoutine(countdown());
}

// Each pass waits a second, shows c and then lowers it. With a duration of 3 the text gets 3, 2
// and 1 after 1, 2 and 3 seconds, and the last pass goes straight on to "00" and EndGame(), so the
// round lasts 3 seconds. A duration of zero or less ends at the first test.
Routine Lesson2_11::countdown() {
    co_await endOfFrame();
    int c = gameDuration;
    while (true) {
        if (c <= 0) {
            setText(*this, timeText, "timeText", "00");
            EndGame();
            co_return;
        }
        co_await seconds(1);
        setText(*this, timeText, "timeText", formatNumber(c, "0#"));
        --c;
    }
}

void Lesson2_11::GenModel() {
    if (!present(*this, modelPos, "modelPos")) return;
    if (models.empty()) {
        log().error("Lesson2_11 on " + node().path() + ": models is empty");
        return;
    }
    Random* random = app().services().find<Random>();
    if (!random) {
        log().error("Lesson2_11 on " + node().path() + ": no random number service");
        return;
    }
    // The index is used without a further test, so it has to stay below models.size(): 0, 1 or 2
    // for three templates.
    const auto index = static_cast<std::size_t>(random->uniformInt(0, static_cast<int>(models.size())));
    const Ref<Node>& chosen = models[index];
    if (!chosen) {
        reportMissing(*this, "models[" + std::to_string(index) + "]");
        return;
    }
    Node* target = app().instantiate(*chosen, modelPos.get());
    if (!target) return;
    // The copy and everything below it take the layer of modelPos in place of the template's own.
    target->setLayerRecursive(modelPos->layer());
    // With the default 3 seconds between spawns and a life of 10.5 seconds, at most four untapped
    // targets are present at once.
    app().destroyAfter(*target, kTargetLife);
}

void Lesson2_11::AddScore(bool isCorrect) {
    // The score may go below zero: with the default points, one wrong tap and then one right tap
    // give -2 and then -1.
    score += isCorrect ? successScore : failScore;
    setText(*this, scoreTextMain, "scoreTextMain", formatNumber(score, "N0"));
}

void Lesson2_11::EndGame() {
    // Targets still on screen remove themselves once they see this value. GameStart() does not
    // change it back, so Prepare() has to run before another round, or the new targets would
    // vanish at their first update.
    state = "End";
    if (spawning_) cancel(spawning_);
    spawning_ = TimerHandle{};
    // EndGame may run from inside the countdown itself; stopping the running routine ends it there.
    if (routineRunning(countdown_)) stopRoutine(countdown_);
    countdown_ = RoutineHandle{};
    setText(*this, scoreText, "scoreText", formatNumber(score, "N0"));
    showPanel(canvasResult, true);
}

}  // namespace arbook
