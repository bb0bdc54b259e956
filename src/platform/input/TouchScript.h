#pragma once
// Finger gestures queued frame by frame, for tests and scenarios: frame 0 is the next frame the app
// runs, frame 1 the one after it, and so on. Gestures queued with overlapping frames run together
// (two drags starting on the same frame are a two-finger gesture).
//
// Every input backend (headless or a window) provides a script beside its TouchInput
// (provideScriptedTouches) and runs the script's steps of each frame just before it builds the frame's
// touches (runTouchScript), so that scripted gestures work the same over any backend.

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Math.h"

namespace arbook {

class App;
class TouchInput;

class TouchScript {
public:
    // A script that feeds `input`, which must outlive it.
    explicit TouchScript(TouchInput& input) : input_(input) {}

    // The input the steps feed.
    TouchInput& input() { return input_; }

    // Runs `step` on the touch input just before the touches of frame `frame` are built.
    void at(std::size_t frame, std::function<void(TouchInput&)> step);
    // Finger `id` goes down at `from` on frame `start`, moves in `moveFrames` equal steps to `to`
    // on the frames after it (each of them lists the finger as Moved), and lifts on the frame after
    // the last step. moveFrames 0 lifts it on the frame after it went down.
    void drag(int id, Vec2 from, Vec2 to, std::size_t moveFrames, std::size_t start = 0);
    // Finger `id` goes down at `at` on frame `start` and lifts `frames` frames later.
    void hold(int id, Vec2 at, std::size_t frames, std::size_t start = 0);

    // Frames that still have steps queued.
    std::size_t framesQueued() const { return frames_.size(); }
    // No steps left.
    bool idle() const { return frames_.empty(); }

    // Runs the steps of the current frame; the sim input calls it in FramePhase::Events.
    void feedFrame();

private:
    TouchInput& input_;
    std::deque<std::vector<std::function<void(TouchInput&)>>> frames_;
};

// Provides a new TouchInput service and a TouchScript service that feeds it, replacing any before;
// returns the input.
TouchInput& provideScriptedTouches(App& app);
// Runs the current frame's steps of the app's TouchScript, if it has one that feeds `input`.
void runTouchScript(App& app, const TouchInput& input);

}  // namespace arbook
