/*
 * Lists the sequences the bench plays. Most vary one difficulty and leave the other settings at
 * the struct's defaults; the tilt and scale series set several fields together.
 */
#include "bench/tracker/SequenceCondition.h"

namespace arbook {

// The order matters to ratePage, which seeds sequences by position: a condition inserted in the
// middle changes the seed of all those after it.
std::vector<SequenceCondition> benchConditions() {
    std::vector<SequenceCondition> out;
    SequenceCondition still;
    still.name = "still";
    still.stillOnly = true;
    out.push_back(still);
    // Eight conditions, from 0 to 70 degrees, all at scale 0.5 so that only the angle differs.
    for (int tilt = 0; tilt <= 70; tilt += 10) {
        SequenceCondition c;
        c.name = "tilt" + std::to_string(tilt);
        c.tiltDeg = tilt;
        c.scale = 0.5;
        out.push_back(c);
    }
    for (int scale : {15, 25, 50, 100}) {
        SequenceCondition c;
        c.name = "scale" + std::to_string(scale);
        // The full-size page is shown flat, the smaller ones at a slight tilt.
        c.tiltDeg = scale == 100 ? 0 : 10;
        c.scale = scale / 100.0;
        // A page as tall as the frame can only wander sideways without leaving it.
        c.drift = scale == 100 ? 0.0 : 0.05;
        out.push_back(c);
    }
    SequenceCondition rotation;
    rotation.name = "rotation";
    rotation.rollSweepDeg = 360;
    out.push_back(rotation);
    SequenceCondition blur;
    blur.name = "blur";
    blur.motionBlur = true;
    blur.drift = 0.08;
    blur.driftCycles = 2;
    out.push_back(blur);
    SequenceCondition noise;
    noise.name = "noise";
    noise.noiseSigma = 10;
    out.push_back(noise);
    SequenceCondition lighting;
    lighting.name = "lighting";
    lighting.lighting = true;
    out.push_back(lighting);
    SequenceCondition glare;
    glare.name = "glare";
    glare.glare = true;
    out.push_back(glare);
    SequenceCondition occlusion;
    occlusion.name = "occlusion";
    occlusion.occlusion = true;
    out.push_back(occlusion);
    SequenceCondition leave;
    leave.name = "leave-return";
    leave.leaveAndReturn = true;
    out.push_back(leave);
    return out;
}

}  // namespace arbook
