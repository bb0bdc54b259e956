/*
 * Connects coroutines to the scheduler: a Routine owns its frame until it is released, and the
 * awaiters record in the promise what the suspended coroutine is waiting for. The scheduler sets
 * the promise's scheduler and id before the first resume, and the awaiters depend on both. An
 * await_suspend that returns false lets the coroutine carry on without suspending.
 */
#include "platform/Routine.h"

#include <exception>
#include <string>

#include "platform/Log.h"
#include "platform/RoutineScheduler.h"

namespace arbook {

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test, self-assignment would destroy the frame and keep a handle to it.
    if (this != &other) {
        if (h_) h_.destroy();
        h_ = std::exchange(other.h_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    // A throwing routine ends; the frame loop goes on.
    std::string what = "unknown exception";
    try {
        // Rethrowing the current exception is the way to get at its type and text.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (scheduler) scheduler->log().error("routine ended by an exception: " + what);
}

bool StartAndWait::await_suspend(Routine::Handle h) {
    RoutineScheduler* s = h.promise().scheduler;
    // start() runs the inner routine up to its first wait before returning. If it has already
    // ended, the handle is empty and the outer routine goes on at once.
    const RoutineHandle inner = s->start(s->ownerOf(h.promise().id), std::move(this->inner));
    if (!inner || !s->running(inner)) return false;
    h.promise().wait = RoutineWait::of(RoutineWait::Kind::Routine, s->frame(), 0, inner.id);
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler* s = h.promise().scheduler;
    RoutineWait w = std::move(wait);
    w.setFrame = s->frame();
    // Turns a duration into a clock time: seconds(0.5) begun at time 2.0 is over at 2.5.
    if (w.kind == RoutineWait::Kind::Seconds) w.until += s->time();
    // A wait for the end of the frame begun during that phase means the next frame's end.
    if (w.kind == RoutineWait::Kind::EndOfFrame && s->inEndOfFramePhase()) w.setFrame = s->frame() + 1;
    h.promise().wait = std::move(w);
}

WaitAwaiter nextFrame() { return {RoutineWait::of(RoutineWait::Kind::NextFrame)}; }
WaitAwaiter endOfFrame() { return {RoutineWait::of(RoutineWait::Kind::EndOfFrame)}; }
WaitAwaiter seconds(double s) { return {RoutineWait::of(RoutineWait::Kind::Seconds, 0, s)}; }
WaitAwaiter until(std::function<bool()> predicate) {
    RoutineWait w = RoutineWait::of(RoutineWait::Kind::Until);
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

bool RoutineAwaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler* s = h.promise().scheduler;
    // An empty handle has id 0, which no routine gets, so it counts as ended. Waiting on oneself
    // would never finish and is passed over as well.
    if (!s->running(RoutineHandle{id}) || id == h.promise().id) return false;
    h.promise().wait = RoutineWait::of(RoutineWait::Kind::Routine, s->frame(), 0, id);
    return true;
}

RoutineAwaiter operator co_await(RoutineHandle handle) { return RoutineAwaiter{handle.id}; }

}  // namespace arbook
