#pragma once
// Step-wise routines: C++20 coroutines owned by a component and resumed by the app's frame loop.
//
//   Routine blink(Node* n) {
//       co_await seconds(0.5);
//       n->setActive(false);
//       co_await endOfFrame();
//   }
//   RoutineHandle h = startRoutine(blink(panel));
//
// A Routine is move-only and [[nodiscard]]: it does nothing until a component starts it, and a Routine
// that is dropped unstarted frees its frame. A started routine runs at once up to its first wait. It
// ends, never to resume, when it returns, when it is stopped by its handle, or when its owner's node is
// deactivated or destroyed; ending destroys the coroutine frame, so its locals are released.
//
// Waits (each resumes in the routines phase of a later frame, except endOfFrame):
//   nextFrame()       the next frame
//   endOfFrame()      the end-of-frame phase of this frame (of the next frame if already past it)
//   seconds(s)        the first frame on which the app clock has advanced by s since the wait began
//   until(pred)       the first later frame on which pred() is true (web requests, "can play" ...)
//   co_await handle   until that routine has ended, for whatever reason
//   co_await routine  starts it under the same owner and waits until it has ended

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace arbook {

class RoutineScheduler;

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

struct RoutineWait {
    enum class Kind { None, NextFrame, EndOfFrame, Seconds, Until, Routine, Ready };
    Kind kind = Kind::None;
    std::uint64_t setFrame = 0;  // frame in which the wait began
    double until = 0;            // Seconds: clock time at which it is over
    std::function<bool()> predicate;
    std::uint64_t routine = 0;   // Routine: the id waited on

    static RoutineWait of(Kind kind, std::uint64_t setFrame = 0, double until = 0, std::uint64_t routine = 0) {
        RoutineWait w;
        w.kind = kind;
        w.setFrame = setFrame;
        w.until = until;
        w.routine = routine;
        return w;
    }
};

struct StartAndWait;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t id = 0;
        RoutineWait wait;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // `co_await someRoutine()` starts the inner routine under the same owner.
        StartAndWait await_transform(Routine&& inner);
        template <class A>
        A&& await_transform(A&& awaitable) {
            return std::forward<A>(awaitable);
        }
    };

    Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to a scheduler; the Routine is empty afterwards.
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

struct StartAndWait {
    Routine inner;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
inline StartAndWait Routine::promise_type::await_transform(Routine&& inner) { return StartAndWait{std::move(inner)}; }

// The awaitables. Each stores its wait in the promise; the scheduler decides when it is over.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter nextFrame();
WaitAwaiter endOfFrame();
WaitAwaiter seconds(double s);
WaitAwaiter until(std::function<bool()> predicate);

struct RoutineAwaiter {
    std::uint64_t id;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);  // false (go on at once) when that routine has ended
    void await_resume() const noexcept {}
};
RoutineAwaiter operator co_await(RoutineHandle handle);

}  // namespace arbook
