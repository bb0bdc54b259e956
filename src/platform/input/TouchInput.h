#pragma once
// The touches of the current frame, built once per frame from raw finger events fed by a window
// backend or a script.
//
// Feeding (down, moveTo, up, cancel) may happen at any time on the main thread; beginFrame(), which a
// backend calls once per frame in FramePhase::Events, turns what was fed since the last frame into
// this frame's touches. Nothing fed is lost: a finger that goes down and up between two frames is
// listed as Began in one frame and Ended in the next, and a finger id used again before its last
// touch was listed as Ended waits a frame.

#include <cstddef>
#include <vector>

#include "platform/input/Touch.h"

namespace arbook {

class TouchInput {
public:
    // --- this frame (valid from beginFrame until the next beginFrame) ---
    // The touches, in the order their fingers went down.
    const std::vector<Touch>& touches() const { return frame_; }
    std::size_t touchCount() const { return frame_.size(); }
    // The touch at `index` < touchCount(); throws std::out_of_range otherwise.
    const Touch& touch(std::size_t index) const { return frame_.at(index); }
    // The touch of finger `id` in this frame, or nullptr.
    const Touch* findTouch(int id) const;

    // --- feeding (screen pixels, origin bottom-left, y up) ---
    // A finger goes down. For a finger already down this is a move.
    void down(int id, Vec2 position);
    // A finger that is down moves. False (and nothing happens) when `id` is not down.
    bool moveTo(int id, Vec2 position);
    // Moves by `offset` from the finger's latest position. False when `id` is not down.
    bool moveBy(int id, Vec2 offset);
    // A finger lifts at its latest position. False when `id` is not down.
    bool up(int id);
    // The system takes a finger away. False when `id` is not down.
    bool cancel(int id);
    // Every finger that is down is canceled (the window lost the focus).
    void cancelAll();
    // Whether finger `id` is down (fed down and not yet up or canceled).
    bool isDown(int id) const;

    // Builds this frame's touches; call once per frame, in FramePhase::Events.
    void beginFrame();

private:
    enum class End { None, Ended, Canceled };
    struct Contact {
        int id = 0;
        Vec2 latest{0, 0};    // position of the last event fed
        Vec2 reported{0, 0};  // position listed in the last frame
        bool begun = false;   // listed as Began already
        End end = End::None;  // lift or cancel fed, to be listed
        bool finished = false;  // its end has been listed; dropped on the next frame
    };
    Contact* live(int id);
    const Contact* live(int id) const;

    std::vector<Contact> contacts_;  // in the order the fingers went down
    std::vector<Touch> frame_;
};

}  // namespace arbook
