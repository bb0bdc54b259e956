#pragma once
// Runs the step-wise routines of one app. Owned by the App; components reach it through
// Component::startRoutine and friends.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Routine.h"

namespace arbook {

class Component;
class Log;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Log& log) : log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts `routine` for `owner` and runs it up to its first wait. Returns an empty handle if it
    // ended before waiting.
    RoutineHandle start(Component* owner, Routine routine);
    // Ends the routine; a routine that stops itself ends at its next wait.
    void stop(RoutineHandle handle);
    // Ends every routine of `owner` (deactivation or destruction of its node).
    void stopAll(const Component* owner);
    bool running(RoutineHandle handle) const;
    std::size_t count() const { return entries_.size(); }
    std::size_t countOf(const Component* owner) const;

    // Frame loop entry points.
    void beginFrame(std::uint64_t frame, double time) {
        frame_ = frame;
        time_ = time;
    }
    void runFrameWaits();  // nextFrame, seconds, until, routine
    void runEndOfFrame();

    std::uint64_t frame() const { return frame_; }
    double time() const { return time_; }
    bool inEndOfFramePhase() const { return inEndOfFrame_; }

    // Used by the awaiters.
    Component* ownerOf(std::uint64_t id) const;
    Log& log() { return log_; }

private:
    struct Entry {
        std::uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };

    Entry* find(std::uint64_t id) const;
    bool due(const Entry& e, bool endOfFrame) const;
    void resume(Entry& e);
    void finish(std::uint64_t id);  // removes the entry and frees its frame
    void wakeWaitersOf(std::uint64_t id);

    Log& log_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Component*, unsigned> perOwner_;
    std::uint64_t nextId_ = 1;
    std::uint64_t frame_ = 0;
    double time_ = 0;
    bool inEndOfFrame_ = false;
    bool wokeAny_ = false;
};

}  // namespace arbook
