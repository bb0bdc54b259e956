#pragma once
// A 2D trigger area on a UI element: while its rectangle overlaps another RectTrigger2D's, both nodes'
// Overlap2DHandler components get enter, stay and exit reports (RectOverlap2D, once per frame in
// FramePhase::Physics). The area is the element's rectangle (turns included), or a rectangle of
// `size` around the element's centre when `size` is not zero. Overlaps are strict: rectangles that
// only touch do not overlap.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/ScreenFrame.h"

namespace arbook {

class RectTrigger2D : public Component {
public:
    Vec2 size{0, 0};  // (0, 0): the element's rectangle

    // The trigger's area on the screen now.
    ScreenFrame area() const;

    // Hook: called by the runtime only (joins RectOverlap2D).
    void onEnable() override;

private:
    friend class RectOverlap2D;
    bool registered_ = false;
};

}  // namespace arbook
