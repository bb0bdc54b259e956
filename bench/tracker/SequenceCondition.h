#pragma once
// One condition of the tracker benchmark: how the generated camera sequence of a page looks and moves.

#include <string>
#include <vector>

namespace arbook {

struct SequenceCondition {
    std::string name;
    double tiltDeg = 15;        // the page turned away from the camera about its horizontal axis
    double scale = 0.4;         // page area against the largest view of it that fits the frame (1: touches two edges)
    double drift = 0.05;        // wander of the page centre, share of the frame height
    double driftCycles = 1;     // wander periods over the moving part
    double rollDeg = 0;         // in-plane rotation at the start
    double rollSweepDeg = 0;    // in-plane rotation added over the moving part
    double noiseSigma = 2;      // sensor noise, grey levels
    bool motionBlur = false;    // blur along the page's motion between frames
    bool lighting = false;      // changing brightness and a gradient across the frame
    bool glare = false;         // a saturated highlight moving over the page
    bool occlusion = false;     // a band covering 30% of the page sweeping over it
    bool leaveAndReturn = false;  // the page moves out of the frame and back
    bool stillOnly = false;     // no motion at all (jitter)
    double stillShare = 0.15;   // share of frames at the start with the page still
};

// The benchmark's conditions: still, tilt 0..70 by 10, scale 15/25/50/100, rotation, blur, noise,
// lighting, glare, occlusion, leave-and-return.
std::vector<SequenceCondition> benchConditions();

}  // namespace arbook
