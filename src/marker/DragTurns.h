#pragma once
// The turns, pans and tilt limits shared by the finger-drag turning components. All turns are about
// world axes through the node's own position; angles in degrees.

#include "platform/Math.h"

namespace arbook {

class Node;

// The drag sign rule: `v` when `flag` is set, -v when it is clear.
inline float dragSign(bool flag, float v) { return flag ? v : -v; }

// Turns `node` in one turn by `degreesX` about world X and `degreesY` about world Y.
void turnAboutWorld(Node& node, float degreesX, float degreesY);

// The pivot's tilt as its world X Euler angle, in [0, 360).
float pivotTilt(const Node& pivot);

// Tilts `pivot` by `degrees` about world X, but only while its tilt lies within [limitMin, limitMax].
void tiltWithinLimits(Node& pivot, float degrees, float limitMin, float limitMax);

// After-frame limit of a camera pivot: a tilt below `limitMin` snaps to it, then the pivot keeps only
// a turn about X, within limitMin + 0.1 and limitMax - 0.1.
void clampPivotTilt(Node& pivot, float limitMin, float limitMax);

}  // namespace arbook
