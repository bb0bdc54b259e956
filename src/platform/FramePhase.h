#pragma once

namespace arbook {

// The phases of one App::tick, in order. docs/runtime.md describes each.
enum class FramePhase {
    Events,      // platform events: tracker reports, pointer and touch input, finished requests
    Physics,     // fixed-step physics
    Start,       // first-activation hooks that are due
    Update,      // per-frame hooks
    Routines,    // routines waiting on a frame, seconds, a condition or another routine
    Scheduled,   // repeated and one-off scheduled calls
    Animation,   // keyframe animations, animators and tweens (their events fire here)
    LateUpdate,  // after-frame hooks
    Render,      // drawing
    Gui,         // immediate-mode GUI step
    EndOfFrame,  // routines waiting for the end of the frame
    Cleanup,     // delayed destructions, memory of destroyed nodes, a requested scene change
};
inline constexpr int kFramePhaseCount = 12;

const char* phaseName(FramePhase phase);

}  // namespace arbook
