/*
 * Keeps an unsorted list of timers and, on each run, fires the earliest due one again and again
 * until none is due or the cap is reached; what is left stays due for the next run. perOwner_
 * counts the timers in the list, so adding or removing one must update both.
 */
#include "platform/ScheduledCalls.h"

#include <algorithm>

namespace arbook {

namespace {
constexpr double kCallTimeEpsilon = 1e-6;
// A period far below a frame would fire thousands of times in one long frame; cap it.
constexpr int kMaxFiringsPerFrame = 1000;
}  // namespace

TimerHandle ScheduledCalls::schedule(const Component* owner, double now, std::uint64_t frame, double delay,
                                     double period, std::function<void()> call) {
    const std::uint64_t id = nextId_++;
    timers_.push_back(Timer{id, owner, now + std::max(0.0, delay), period, frame, std::move(call)});
    ++perOwner_[owner];
    return TimerHandle{id};
}

void ScheduledCalls::forget(const Component* owner) {
    auto it = perOwner_.find(owner);
    if (it != perOwner_.end() && --it->second == 0) perOwner_.erase(it);
}

void ScheduledCalls::cancel(TimerHandle handle) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == handle.id; });
    if (it == timers_.end()) return;
    forget(it->owner);
    timers_.erase(it);
}

void ScheduledCalls::cancelAll(const Component* owner) {
    auto it = perOwner_.find(owner);
    if (it == perOwner_.end()) return;
    perOwner_.erase(it);
    std::erase_if(timers_, [&](const Timer& t) { return t.owner == owner; });
}

bool ScheduledCalls::pending(TimerHandle handle) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == handle.id; });
}

void ScheduledCalls::run(double now, std::uint64_t frame) {
    for (int n = 0; n < kMaxFiringsPerFrame; ++n) {
        // The earliest due timer; calls may schedule or cancel others, so look again each time.
        auto it = timers_.end();
        for (auto t = timers_.begin(); t != timers_.end(); ++t) {
            if (t->frame < frame && t->due <= now + kCallTimeEpsilon && (it == timers_.end() || t->due < it->due))
                it = t;
        }
        if (it == timers_.end()) return;
        // Copied first, because the call may schedule or cancel timers and so move or destroy the
        // stored one while it runs.
        std::function<void()> call = it->call;
        if (it->period > 0) {
            // Steps from the due time, not from `now`, so late frames cause no drift: due 1.0,
            // period 0.5 and now 2.1 fire for 1.0, 1.5 and 2.0.
            it->due += it->period;
        } else {
            forget(it->owner);
            timers_.erase(it);
        }
        call();
    }
}

}  // namespace arbook
