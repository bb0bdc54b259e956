#pragma once
// Repeated and one-off calls scheduled on the app clock, each owned by a component. A call is
// cancelled by its handle or when its owner is destroyed; deactivating the owner's node does not
// cancel it. Calls fire in the scheduled-calls phase, from the frame after the one that scheduled
// them, as many times as they fell due since the last frame (in order of due time).

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace arbook {

class Component;

struct TimerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class ScheduledCalls {
public:
    // First call `delay` seconds from now, then every `period` seconds; a period <= 0 means once.
    TimerHandle schedule(const Component* owner, double now, std::uint64_t frame, double delay, double period,
                         std::function<void()> call);
    void cancel(TimerHandle handle);
    void cancelAll(const Component* owner);
    bool pending(TimerHandle handle) const;
    std::size_t count() const { return timers_.size(); }

    void run(double now, std::uint64_t frame);

private:
    struct Timer {
        std::uint64_t id;
        const Component* owner;
        double due;
        double period;
        std::uint64_t frame;
        std::function<void()> call;
    };
    void forget(const Component* owner);

    std::vector<Timer> timers_;
    // How many timers each owner has, so that cancelling the calls of an owner without any (every
    // component of a scene being torn down) costs nothing however many timers there are.
    std::unordered_map<const Component*, std::size_t> perOwner_;
    std::uint64_t nextId_ = 1;
};

}  // namespace arbook
