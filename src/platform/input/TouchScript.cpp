/*
 * Holds steps in a queue with one entry per frame, the front being the next frame to run. Gestures
 * are broken into single down, move and up steps through at, and feedFrame removes one entry per
 * call and runs its steps in the order they were queued.
 */
#include "platform/input/TouchScript.h"

#include "platform/App.h"
#include "platform/input/TouchInput.h"

namespace arbook {

void TouchScript::at(std::size_t frame, std::function<void(TouchInput&)> step) {
    // Frames skipped over are added empty: at(3) on an idle script makes four entries.
    if (frames_.size() <= frame) frames_.resize(frame + 1);
    frames_[frame].push_back(std::move(step));
}

void TouchScript::drag(int id, Vec2 from, Vec2 to, std::size_t moveFrames, std::size_t start) {
    at(start, [id, from](TouchInput& t) { t.down(id, from); });
    for (std::size_t k = 1; k <= moveFrames; ++k) {
        // Positions are computed from the ends, so the last step lands exactly on `to`.
        const float f = static_cast<float>(k) / static_cast<float>(moveFrames);
        const Vec2 p = from + (to - from) * f;
        at(start + k, [id, p](TouchInput& t) { t.moveTo(id, p); });
    }
    // With moveFrames 2 and start 0: down on frame 0, halfway on 1, at the end on 2, up on 3.
    at(start + moveFrames + 1, [id](TouchInput& t) { t.up(id); });
}

void TouchScript::hold(int id, Vec2 at, std::size_t frames, std::size_t start) {
    this->at(start, [id, at](TouchInput& t) { t.down(id, at); });
    this->at(start + frames, [id](TouchInput& t) { t.up(id); });
}

void TouchScript::feedFrame() {
    if (frames_.empty()) return;
    // Taken off first: a step may queue more steps.
    auto steps = std::move(frames_.front());
    frames_.pop_front();
    // A step queuing at(0) here lands in the next frame.
    for (auto& step : steps) step(input_);
}

TouchInput& provideScriptedTouches(App& app) {
    TouchInput& input = app.services().provide<TouchInput>(std::make_unique<TouchInput>());
    app.services().provide<TouchScript>(std::make_unique<TouchScript>(input));
    return input;
}

void runTouchScript(App& app, const TouchInput& input) {
    if (auto* script = app.services().find<TouchScript>(); script && &script->input() == &input) script->feedFrame();
}

}  // namespace arbook
