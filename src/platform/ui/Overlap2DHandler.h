#pragma once
// The handler interface for 2D trigger overlaps between UI rectangles (RectTrigger2D). A component on
// the node of a RectTrigger2D opts in by deriving from it as well as from Component, and overrides
// the reports it wants.

namespace arbook {

class RectTrigger2D;

class Overlap2DHandler {
public:
    virtual ~Overlap2DHandler() = default;
    // `other` began to overlap this node's trigger (the frame it began, before the first stay).
    virtual void onOverlapEnter(RectTrigger2D& other) { (void)other; }
    // `other` overlaps this node's trigger in this frame (every frame of the overlap, the first too).
    virtual void onOverlapStay(RectTrigger2D& other) { (void)other; }
    // `other` stopped overlapping: it moved away, or one of the two was switched off or deactivated.
    virtual void onOverlapExit(RectTrigger2D& other) { (void)other; }
};

}  // namespace arbook
