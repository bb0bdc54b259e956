#pragma once
// The hook through which the pointer reaches the 3D world when no UI element takes it: presses, taps
// and pointer-over on colliders. UIInput calls it; the 3D side (collider input with its ray casts)
// implements it and is connected by whoever builds the app, so the UI does not depend on physics.

#include "platform/Math.h"

namespace arbook {

// One processed pointer sample, as the world sees it.
struct WorldPointerSample {
    Vec2 position{0, 0};  // screen pixels, origin bottom-left, y up
    bool present = false;   // a pointer is on the screen (a mouse, or a finger down)
    bool overUi = false;    // a UI element takes the pointer at `position`
    bool pressed = false;   // the pointer went down in this sample
    bool released = false;  // the pointer went up in this sample
    bool held = false;      // the pointer is down after this sample
    bool pressOnUi = false; // the current (or just released) press went down on a UI element
};

// How to read a sample:
// - a press on the world:  pressed && !pressOnUi
// - a press on the world ends:  released && !pressOnUi (a tap only if also !overUi and the same
//   collider lies under the pointer as at the press)
// - the pointer is over the world:  present && !overUi
class WorldPointerSink {
public:
    virtual ~WorldPointerSink() = default;
    // Called for every pointer sample UIInput processes, at least once per frame, in
    // FramePhase::Events, after the UI has handled the sample.
    virtual void onWorldPointer(const WorldPointerSample& sample) = 0;
};

}  // namespace arbook
