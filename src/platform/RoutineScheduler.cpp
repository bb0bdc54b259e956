/*
 * Keeps the started coroutines and resumes each when the wait stored in its promise is over. A
 * frame sets the clock with beginFrame(), and the two run functions then collect the ids that are
 * due and resume them one by one. Resumed code may start or stop routines, so entries are found
 * again by id after other routines have run. An entry whose coroutine is executing is only marked
 * as stopped; resume() frees it once control comes back.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>

#include "platform/Log.h"

namespace arbook {

namespace {
// Absorbs rounding in a summed clock: ten steps of 0.1 add up to slightly less than 1.0, yet a
// one-second wait should end there.
constexpr double kTimeEpsilon = 1e-6;
// Bounds the passes of one routines phase in which routines wake others that waited on them.
constexpr int kMaxWakePasses = 64;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // The handles do not own their frames, so they are destroyed by hand.
    for (auto& e : entries_) e->handle.destroy();
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto entry = std::make_unique<Entry>(Entry{nextId_++, owner, h});
    h.promise().scheduler = this;
    h.promise().id = entry->id;
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    ++perOwner_[owner];
    // Copied first, because resume() frees the entry if the routine ends before it waits.
    const std::uint64_t id = e.id;
    resume(e);
    return running(RoutineHandle{id}) ? RoutineHandle{id} : RoutineHandle{};
}

RoutineScheduler::Entry* RoutineScheduler::find(std::uint64_t id) const {
    for (const auto& e : entries_) {
        if (e->id == id) return e.get();
    }
    return nullptr;
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    const Entry* e = find(handle.id);
    return e && !e->stopped;
}

std::size_t RoutineScheduler::countOf(const Component* owner) const {
    auto it = perOwner_.find(owner);
    return it == perOwner_.end() ? 0 : it->second;
}

Component* RoutineScheduler::ownerOf(std::uint64_t id) const {
    const Entry* e = find(id);
    return e ? e->owner : nullptr;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    Entry* e = find(handle.id);
    if (!e || e->stopped) return;
    e->stopped = true;
    // Waiters are released right away, even when the stopped routine is still executing and its
    // frame goes later.
    wakeWaitersOf(e->id);
    if (!e->running) finish(e->id);
}

void RoutineScheduler::stopAll(const Component* owner) {
    if (countOf(owner) == 0) return;
    // stop() can erase from entries_, so the ids are gathered before the first call.
    std::vector<std::uint64_t> ids;
    for (const auto& e : entries_) {
        if (e->owner == owner && !e->stopped) ids.push_back(e->id);
    }
    for (std::uint64_t id : ids) stop(RoutineHandle{id});
}

void RoutineScheduler::finish(std::uint64_t id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
    if (it == entries_.end()) return;
    // The entry leaves the list and the owner's count before the frame is destroyed, so
    // destructors of the routine's locals that call the scheduler no longer find it.
    std::unique_ptr<Entry> e = std::move(*it);
    entries_.erase(it);
    if (--perOwner_[e->owner] == 0) perOwner_.erase(e->owner);
    e->handle.destroy();
}

void RoutineScheduler::wakeWaitersOf(std::uint64_t id) {
    for (auto& e : entries_) {
        RoutineWait& w = e->handle.promise().wait;
        if (w.kind == RoutineWait::Kind::Routine && w.routine == id) {
            // Ready ignores the frame in which the wait began, so a waiter can go on in the same
            // routines phase. Woken outside that phase, it goes on in the next one.
            w = RoutineWait::of(RoutineWait::Kind::Ready);
            wokeAny_ = true;
        }
    }
}

void RoutineScheduler::resume(Entry& e) {
    e.running = true;
    // Cleared before resuming, since the coroutine writes its next wait while it runs.
    e.handle.promise().wait = RoutineWait{};
    e.handle.resume();
    e.running = false;
    // A routine stopped during its run has already woken its waiters in stop(), so only a normal
    // end does it here.
    if (e.handle.done() && !e.stopped) {
        e.stopped = true;
        wakeWaitersOf(e.id);
    }
    if (e.stopped) finish(e.id);
}

bool RoutineScheduler::due(const Entry& e, bool endOfFrame) const {
    const RoutineWait& w = e.handle.promise().wait;
    using K = RoutineWait::Kind;
    if (endOfFrame) return w.kind == K::EndOfFrame && w.setFrame <= frame_;
    if (w.kind == K::Ready) return true;
    // A wait begun in frame 7 is first looked at in frame 8, which keeps a routine that loops on
    // nextFrame() to one step a frame.
    if (w.setFrame >= frame_) return false;
    switch (w.kind) {
        case K::NextFrame: return true;
        case K::Seconds: return time_ + kTimeEpsilon >= w.until;
        // May be called twice in a pass, once when collecting and once just before resuming, and
        // the routine goes on only if both calls give true.
        case K::Until: return !w.predicate || w.predicate();
        default: return false;
    }
}

void RoutineScheduler::runFrameWaits() {
    for (int pass = 0; pass < kMaxWakePasses; ++pass) {
        wokeAny_ = false;
        // Routines started while this pass runs are not looked at until the next one.
        std::vector<std::uint64_t> ids;
        ids.reserve(entries_.size());
        for (const auto& e : entries_) {
            if (!e->stopped && !e->running && due(*e, false)) ids.push_back(e->id);
        }
        for (std::uint64_t id : ids) {
            Entry* e = find(id);
            // Tested again because a routine resumed earlier in this pass may have stopped or
            // resumed this one.
            if (e && !e->stopped && !e->running && due(*e, false)) resume(*e);
        }
        // If A waits on B and B on C, C's end in one pass lets B run in the next and A in the one
        // after. Waiters left when the passes run out stay Ready for the next frame.
        if (!wokeAny_) break;
    }
}

void RoutineScheduler::runEndOfFrame() {
    inEndOfFrame_ = true;
    // Collected once, so an end-of-frame wait begun during this phase is left for the next frame.
    std::vector<std::uint64_t> ids;
    for (const auto& e : entries_) {
        if (!e->stopped && !e->running && due(*e, true)) ids.push_back(e->id);
    }
    for (std::uint64_t id : ids) {
        Entry* e = find(id);
        if (e && !e->stopped && !e->running && due(*e, true)) resume(*e);
    }
    inEndOfFrame_ = false;
}

}  // namespace arbook
