#pragma once
// One finger on the screen as seen in one frame.

#include "platform/Math.h"

namespace arbook {

enum class TouchPhase {
    Began,       // went down since the last frame
    Moved,       // down, at another position than in the last frame
    Stationary,  // down, where it was in the last frame
    Ended,       // lifted since the last frame
    Canceled,    // taken away by the system (focus lost, too many fingers ...)
};

// Screen pixels, origin bottom-left, y up.
struct Touch {
    int id = 0;                       // stable while the finger is down; may be reused afterwards
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};              // where the finger is in this frame
    Vec2 delta{0, 0};                 // position minus the position of the last frame; 0 when it began
};

// "Began", "Moved" ... for log lines and messages.
const char* touchPhaseName(TouchPhase phase);

}  // namespace arbook
