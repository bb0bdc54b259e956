#pragma once
// A rectangle on the screen, possibly turned: where a UI element lies. Screen pixels, origin at the
// bottom-left corner, x to the right, y up; angles in degrees, counter-clockwise.
//
// A frame is described by its pivot: the point of the rectangle that sits at `origin` and about which
// it turns. `pivot` gives that point as a fraction of the size from the rectangle's bottom-left corner
// ((0.5, 0.5) is the centre). "Local" coordinates are offsets from the pivot along the frame's own,
// turned axes.

#include <array>

#include "platform/Math.h"

namespace arbook {

struct ScreenFrame {
    Vec2 origin{0, 0};       // screen position of the pivot
    float rotation = 0;      // degrees, counter-clockwise, relative to the screen
    Vec2 size{0, 0};         // width and height in pixels (negative values count as 0)
    Vec2 pivot{0.5f, 0.5f};  // the pivot as a fraction of the size
    // Screen pixels per layout pixel of the elements placed in this frame (their anchored positions
    // and sizes): the scale factor of the root canvas above. Local coordinates stay screen pixels.
    float scale = 1;

    // The whole screen of `screenSize` pixels, pivot at its centre.
    static ScreenFrame screen(Vec2 screenSize);

    // The frame of a child whose pivot lies `anchored` layout pixels from this pivot along this
    // frame's axes (plus `anchorOffset` local screen pixels: from the pivot to the point of this
    // rectangle the child is anchored to), `childSize` layout pixels big, and turned by `rotation`
    // more than this frame.
    ScreenFrame child(Vec2 anchored, Vec2 childSize, Vec2 childPivot, float childRotation,
                      Vec2 anchorOffset = {0, 0}) const;
    // Local offset from the pivot to the point at `fraction` of the size from the bottom-left corner.
    Vec2 pointAt(Vec2 fraction) const;

    // Local offset from the pivot to a screen point, and back.
    Vec2 toScreen(Vec2 local) const;
    Vec2 toLocal(Vec2 screen) const;
    // A direction (no offset) from the frame's axes to the screen's, and back.
    Vec2 directionToScreen(Vec2 local) const;
    Vec2 directionToLocal(Vec2 screen) const;

    // The rectangle in local coordinates: its bottom-left and top-right corners.
    Vec2 localMin() const;
    Vec2 localMax() const;
    // Screen positions of the corners: bottom-left, bottom-right, top-right, top-left (before turning).
    std::array<Vec2, 4> corners() const;
    // The screen point at the rectangle's centre.
    Vec2 center() const;
    // The smallest unturned screen rectangle around the corners.
    Vec2 boundsMin() const;
    Vec2 boundsMax() const;

    // Whether a screen point lies inside the rectangle or on its edge.
    bool contains(Vec2 screen) const;

    // Rectangles that only touch, or overlap by less than this many pixels, do not overlap: cells
    // laid edge to edge never count as overlapping their neighbours, whatever the rounding.
    static constexpr float kOverlapDepth = 1e-3f;
    // Whether the two rectangles overlap by more than `depth` pixels along every separating axis.
    static bool overlap(const ScreenFrame& a, const ScreenFrame& b, float depth = kOverlapDepth);
};

// Cosine and sine of an angle in degrees; exact at multiples of 90 degrees, so that turned layouts
// of whole pixels stay whole.
Vec2 cosSinDegrees(float degrees);

}  // namespace arbook
