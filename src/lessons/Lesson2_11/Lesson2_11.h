#pragma once
// The tap-the-target game: after the start button, targets copied from templates appear under
// `modelPos` (the first after 1 second, then every `delaySpawn` seconds) while a countdown of
// `gameDuration` seconds runs; taps on right targets add `successScore`, on wrong ones `failScore`.
// When the countdown ends spawning stops, every target vanishes and the result panel shows the score.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"

namespace arbook {

class Text;

class Lesson2_11 : public Component {
public:
    static constexpr double kFirstSpawn = 1;     // seconds from the start to the first target
    static constexpr double kTargetLife = 10.5;  // seconds an untapped target stays

    // The live game; targets report their taps to it.
    static inline Ref<Lesson2_11> instance;

    // --- scene data ---
    Ref<Node> canvasMain, canvasResult;
    Ref<Node> btnStart;
    Ref<Text> timeText, scoreTextMain, scoreText;
    Ref<Node> modelPos;
    std::vector<Ref<Node>> models;  // target templates; one is picked at random per spawn
    int score = 0;
    std::string state;  // "Ready" before and during a game, "End" after it
    int gameDuration = 60;
    float delaySpawn = 3;
    int successScore = 1;
    int failScore = -2;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    // Resets score, state and texts and shows the start button.
    void Prepare();
    // Starts spawning and the countdown.
    void GameStart();
    // Copies one randomly chosen template under modelPos, to vanish by itself after 10.5 seconds.
    void GenModel();
    // Adds the score of one tap and shows the running score.
    void AddScore(bool isCorrect);
    // Stops spawning and the countdown and shows the final score.
    void EndGame();

private:
    Routine countdown();
    TimerHandle spawning_;
    RoutineHandle countdown_;
};

}  // namespace arbook
