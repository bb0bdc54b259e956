#include "marker/DragTurns.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"

namespace arbook {

namespace {

// Clamp that stays defined when the bounds cross (the upper one wins).
float clampTo(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

bool nearHalfTurn(float degrees) { return std::abs(degrees - 180.0f) < 0.01f; }

}  // namespace

void turnAboutWorld(Node& node, float degreesX, float degreesY) {
    node.rotate(Vec3(degreesX, degreesY, 0), Space::World);
}

float pivotTilt(const Node& pivot) { return pivot.eulerAngles().x; }

void tiltWithinLimits(Node& pivot, float degrees, float limitMin, float limitMax) {
    const float tilt = pivotTilt(pivot);
    if (tilt >= limitMin && tilt <= limitMax) pivot.rotate(Vec3(1, 0, 0), degrees, Space::World);
}

void clampPivotTilt(Node& pivot, float limitMin, float limitMax) {
    // q and -q are the same turn; read the sign of the tilt from the form with w >= 0 so that it
    // does not depend on which of the two the math happened to produce.
    Quat q = pivot.rotation();
    if (q.w < 0) q = -q;
    if (q.x < limitMin) pivot.setRotation(eulerDegrees(Vec3(limitMin, 0, 0)));

    // A pivot tilted past straight down reads back as (180 - t, 180, 180): the same turn as a tilt of
    // t about X alone. Read it as t, so that a fast drag over the upper limit holds at the limit
    // instead of bouncing back below it.
    const Vec3 e = pivot.eulerAngles();
    float tilt = e.x;
    if (nearHalfTurn(e.y) && nearHalfTurn(e.z)) tilt = 180.0f - e.x;
    pivot.setEulerAngles(Vec3(clampTo(tilt, limitMin + 0.1f, limitMax - 0.1f), 0, 0));
}

}  // namespace arbook
