/*
 * Finds which trigger rectangles overlap and turns the difference between two frames into enter,
 * stay and exit calls. Triggers join through add(); step() drops the destroyed ones, measures the
 * active ones, tests the pairs and compares the result with contacts_, the pairs of the step
 * before. contacts_ is replaced before the first report goes out, so a handler that asks
 * overlapping() gets this frame's answer.
 */
#include "platform/ui/RectOverlap2D.h"

#include <algorithm>

#include "platform/App.h"
#include "platform/ui/Overlap2DHandler.h"
#include "platform/ui/RectTrigger2D.h"
#include "platform/ui/UiInstall.h"
#include "platform/ui/UiTree.h"

namespace arbook {

// The hook holds a copy of the shared self_, not `this`, because the app may keep the hook longer
// than this object lives. The destructor sets the shared pointer to null, which turns a leftover
// hook into a no-op.
RectOverlap2D::RectOverlap2D(App& app) : self_(std::make_shared<RectOverlap2D*>(this)) {
    app.addPhaseHook(FramePhase::Physics, [self = self_](double) {
        if (*self) (*self)->step();
    });
}

RectOverlap2D::~RectOverlap2D() {
    *self_ = nullptr;
    // A trigger can outlive this service. With its flag cleared, add() accepts it again instead of
    // returning early.
    for (auto& t : triggers_) {
        if (t) t->registered_ = false;
    }
}

RectOverlap2D* RectOverlap2D::of(App& app) { return uiService<RectOverlap2D>(app); }

void RectOverlap2D::add(RectTrigger2D& trigger) {
    if (trigger.registered_) return;
    trigger.registered_ = true;
    triggers_.emplace_back(&trigger);
}

namespace {
enum class Report { Enter, Stay, Exit };

// Tells the handlers on `self`'s node about `other`, as long as both are still there.
void report(const Ref<RectTrigger2D>& self, const Ref<RectTrigger2D>& other, Report kind) {
    if (!self || !other) return;
    UiTree::deliver<Overlap2DHandler>(&self->node(), [&other, kind](Overlap2DHandler& h) {
        // Checked again for each handler, since one called earlier in the same delivery may have
        // destroyed `other`.
        if (!other) return;
        switch (kind) {
            case Report::Enter: h.onOverlapEnter(*other); break;
            case Report::Stay: h.onOverlapStay(*other); break;
            case Report::Exit: h.onOverlapExit(*other); break;
        }
    });
}
}  // namespace

bool RectOverlap2D::overlapping(const RectTrigger2D& a, const RectTrigger2D& b) const {
    return std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) {
        return (c.a.get() == &a && c.b.get() == &b) || (c.a.get() == &b && c.b.get() == &a);
    });
}

void RectOverlap2D::step() {
    // Must run first: the loop below dereferences the refs without a check.
    std::erase_if(triggers_, [](const Ref<RectTrigger2D>& t) { return !t; });
    std::vector<Ref<RectTrigger2D>> live;
    // areas[i] belongs to live[i]. Measuring once up front gives the pairs one consistent set of
    // rectangles.
    std::vector<ScreenFrame> areas;
    for (const auto& t : triggers_) {
        if (t->isActiveAndEnabled()) {
            live.push_back(t);
            areas.push_back(t->area());
        }
    }
    std::vector<Contact> now;
    for (std::size_t i = 0; i < live.size(); ++i) {
        // Starting at i + 1 tests each pair once and no trigger against itself: three live
        // triggers give (0,1), (0,2) and (1,2).
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            if (ScreenFrame::overlap(areas[i], areas[j])) now.push_back({live[i], live[j]});
        }
    }
    auto contains = [](const std::vector<Contact>& list, const Contact& c) {
        return std::any_of(list.begin(), list.end(), [&c](const Contact& x) {
            return (x.a == c.a && x.b == c.b) || (x.a == c.b && x.b == c.a);
        });
    };
    std::vector<Contact> ended, began;
    // A trigger that was switched off is missing from `live`, so its old pairs are not in `now`
    // and end here with an exit.
    for (const auto& c : contacts_) {
        // A destroyed trigger ends its overlaps without a report: there is nothing left to name.
        if (c.a && c.b && !contains(now, c)) ended.push_back(c);
    }
    for (const auto& c : now) {
        if (!contains(contacts_, c)) began.push_back(c);
    }
    contacts_ = now;
    for (const auto& c : ended) {
        report(c.a, c.b, Report::Exit);
        report(c.b, c.a, Report::Exit);
    }
    for (const auto& c : began) {
        report(c.a, c.b, Report::Enter);
        report(c.b, c.a, Report::Enter);
    }
    // Includes the pairs that began in this step, so a new overlap gets an enter and a stay in the
    // same frame.
    for (const auto& c : now) {
        report(c.a, c.b, Report::Stay);
        report(c.b, c.a, Report::Stay);
    }
}

}  // namespace arbook
