#pragma once
// 2D trigger overlaps between UI rectangles, in-process: once per frame, in FramePhase::Physics, every
// pair of active, switched-on RectTrigger2D areas is tested, and the Overlap2DHandler components of
// both nodes are told. Within a frame all exits come first, then all enters, then all stays, so that
// a report of a new overlap is never undone by the report of an old one ending. Pairs are reported
// in the order the triggers were first switched on.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Object.h"

namespace arbook {

class App;
class RectTrigger2D;

class RectOverlap2D {
public:
    static constexpr const char* kName = "RectOverlap2D";

    // Hooks into the app's Physics phase. Prefer installUi(app) (UiInstall.h), which provides it.
    explicit RectOverlap2D(App& app);
    ~RectOverlap2D();
    RectOverlap2D(const RectOverlap2D&) = delete;
    RectOverlap2D& operator=(const RectOverlap2D&) = delete;

    // The app's service, provided on first use if that is safe now; nullptr, after an error, if not.
    static RectOverlap2D* of(App& app);

    // Takes a trigger into account (RectTrigger2D does this when first switched on).
    void add(RectTrigger2D& trigger);
    // Tests every pair and sends the reports; the Physics phase calls it.
    void step();
    // Whether the two were found overlapping at the last step.
    bool overlapping(const RectTrigger2D& a, const RectTrigger2D& b) const;
    // Number of overlapping pairs found at the last step.
    std::size_t overlapCount() const { return contacts_.size(); }

private:
    struct Contact {
        Ref<RectTrigger2D> a, b;
    };
    std::shared_ptr<RectOverlap2D*> self_;
    std::vector<Ref<RectTrigger2D>> triggers_;
    std::vector<Contact> contacts_;
};

}  // namespace arbook
