/*
 * Does the geometry of turned rectangles: placing a child in its parent, converting between local
 * and screen coordinates, and testing for containment and overlap. toScreen and toLocal combine a
 * rotation with the origin, and the corners, centre and bounds are built on them. Negative sizes
 * are kept as stored and count as 0 only where the extent is computed.
 */
#include "platform/ui/ScreenFrame.h"

#include <algorithm>
#include <cmath>

namespace arbook {

Vec2 cosSinDegrees(float degrees) {
    const double d = std::fmod(static_cast<double>(degrees), 360.0);
    const double quarter = d / 90.0;
    if (std::abs(quarter - std::round(quarter)) < 1e-9) {
        // fmod keeps the sign, so the index is shifted to be non-negative before the choice: -90
        // degrees gives quarter -1, index 3 and (0, -1).
        switch ((static_cast<int>(std::lround(quarter)) % 4 + 4) % 4) {
            case 0: return {1, 0};
            case 1: return {0, 1};
            case 2: return {-1, 0};
            default: return {0, -1};
        }
    }
    const double r = d * 3.14159265358979323846 / 180.0;
    return {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
}

ScreenFrame ScreenFrame::screen(Vec2 screenSize) {
    ScreenFrame f;
    f.size = screenSize;
    f.origin = screenSize * 0.5f;
    return f;
}

ScreenFrame ScreenFrame::child(Vec2 anchored, Vec2 childSize, Vec2 childPivot, float childRotation,
                               Vec2 anchorOffset) const {
    ScreenFrame f;
    // anchorOffset is already in screen pixels, so only `anchored` is scaled: at scale 2, offset
    // (0, 50) and anchored (10, -5) give the local point (20, 40). The scale is then handed on
    // unchanged, so it applies once at each depth and does not multiply up.
    f.origin = toScreen(anchorOffset + anchored * scale);
    f.rotation = rotation + childRotation;
    f.size = childSize * scale;
    f.pivot = childPivot;
    f.scale = scale;
    return f;
}

// For a 200 by 100 frame with a centred pivot, fraction (1, 0) gives (100, -50), the bottom-right
// corner.
Vec2 ScreenFrame::pointAt(Vec2 fraction) const { return (fraction - pivot) * glm::max(size, Vec2(0, 0)); }

Vec2 ScreenFrame::directionToScreen(Vec2 v) const {
    const Vec2 cs = cosSinDegrees(rotation);
    return {cs.x * v.x - cs.y * v.y, cs.y * v.x + cs.x * v.y};
}

// Same rotation with the sign of the sine flipped, which undoes directionToScreen exactly up to
// rounding.
Vec2 ScreenFrame::directionToLocal(Vec2 v) const {
    const Vec2 cs = cosSinDegrees(rotation);
    return {cs.x * v.x + cs.y * v.y, -cs.y * v.x + cs.x * v.y};
}

Vec2 ScreenFrame::toScreen(Vec2 local) const { return origin + directionToScreen(local); }

Vec2 ScreenFrame::toLocal(Vec2 screenPoint) const { return directionToLocal(screenPoint - origin); }

Vec2 ScreenFrame::localMin() const { return -pivot * glm::max(size, Vec2(0, 0)); }

Vec2 ScreenFrame::localMax() const { return (Vec2(1, 1) - pivot) * glm::max(size, Vec2(0, 0)); }

std::array<Vec2, 4> ScreenFrame::corners() const {
    const Vec2 lo = localMin(), hi = localMax();
    return {toScreen(lo), toScreen({hi.x, lo.y}), toScreen(hi), toScreen({lo.x, hi.y})};
}

// Differs from `origin` unless the pivot is (0.5, 0.5): with pivot (0, 0) and size 200 by 100 it
// lies (100, 50) from the origin along the frame's axes.
Vec2 ScreenFrame::center() const { return toScreen((localMin() + localMax()) * 0.5f); }

Vec2 ScreenFrame::boundsMin() const {
    const auto c = corners();
    return glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
}

Vec2 ScreenFrame::boundsMax() const {
    const auto c = corners();
    return glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
}

bool ScreenFrame::contains(Vec2 screenPoint) const {
    // A little slack so that a point on an edge counts after the round trip through a turn.
    constexpr float slack = 1e-3f;
    // In the frame's own axes the rectangle is unturned, so two range checks are enough at any
    // rotation.
    const Vec2 p = toLocal(screenPoint);
    const Vec2 lo = localMin(), hi = localMax();
    return p.x >= lo.x - slack && p.x <= hi.x + slack && p.y >= lo.y - slack && p.y <= hi.y + slack;
}

namespace {
// How far the projections of the two corner sets on `axis` overlap (negative when apart).
float overlapOn(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b, Vec2 axis) {
    float aLo = glm::dot(a[0], axis), aHi = aLo, bLo = glm::dot(b[0], axis), bHi = bLo;
    for (int i = 1; i < 4; ++i) {
        aLo = std::min(aLo, glm::dot(a[i], axis));
        aHi = std::max(aHi, glm::dot(a[i], axis));
        bLo = std::min(bLo, glm::dot(b[i], axis));
        bHi = std::max(bHi, glm::dot(b[i], axis));
    }
    // The intervals 0 to 10 and 8 to 20 give 10 - 8 = 2; 0 to 10 and 12 to 20 give 10 - 12 = -2, a
    // gap of 2.
    return std::min(aHi, bHi) - std::max(aLo, bLo);
}
}  // namespace

// Two convex shapes are apart exactly when some axis separates their projections, and for
// rectangles the side directions are the only candidates. Opposite sides are parallel, so two axes
// from each frame suffice. The axes have unit length, which keeps `depth` in pixels. A rectangle
// without width or height has no extent along one of its own axes and so overlaps nothing at the
// default depth.
bool ScreenFrame::overlap(const ScreenFrame& a, const ScreenFrame& b, float depth) {
    // Quick reject on the unturned bounds, then the separating axis test on both frames' axes.
    const Vec2 aMin = a.boundsMin(), aMax = a.boundsMax(), bMin = b.boundsMin(), bMax = b.boundsMax();
    if (std::min(aMax.x, bMax.x) - std::max(aMin.x, bMin.x) <= depth) return false;
    if (std::min(aMax.y, bMax.y) - std::max(aMin.y, bMin.y) <= depth) return false;
    const auto ca = a.corners(), cb = b.corners();
    const Vec2 axes[4] = {a.directionToScreen({1, 0}), a.directionToScreen({0, 1}), b.directionToScreen({1, 0}),
                          b.directionToScreen({0, 1})};
    for (const Vec2& axis : axes) {
        // One axis without enough overlap settles it; the bounds check above cannot see such a gap
        // between turned rectangles whose bounds cross.
        if (overlapOn(ca, cb, axis) <= depth) return false;
    }
    return true;
}

}  // namespace arbook
