#pragma once
// The state of one clip on an animated node: its playhead time, its speed and whether it plays.
// `Animation` keeps one per clip; `Animator` one for its current state.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace arbook {

class Log;
class Node;

class AnimationState {
public:
    // A stopped state of `clip` (never null) at time 0, speed 1.
    AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip);

    const std::string& name() const { return name_; }
    const AnimationClip& clip() const { return *clip_; }
    double length() const { return clip_->length; }

    // The playhead in seconds. It is not wrapped: a looping clip read after 2.5 cycles of 1 s says 2.5.
    double time() const { return time_; }
    // Jumps the playhead: events between the old and the new time do not fire; events at the new time
    // fire when the playhead next moves.
    void setTime(double seconds);
    // time / length.
    double normalizedTime() const { return time_ / clip_->length; }

    // Playback rate: 1 is normal, 0 freezes the state where it is (no time passes, no events fire),
    // negative plays backwards.
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    bool isPlaying() const { return playing_; }

    // --- for the component that owns the state ---
    // Plays from the current time; events at that time fire on the first move.
    void start();
    // Stops and rewinds to 0.
    void stop();

    enum class Step {
        Moved,        // the playhead moved by the whole step (or the state is frozen)
        Ended,        // a clip that plays once reached its end (with stopAtEnd); the playhead is at the end
        Interrupted,  // an event's receiver took over (stopped, restarted or moved this state, or froze or
                      // destroyed its owner); the playhead stays where that left it
    };
    // Moves the playhead by dt × speed, delivering the events it passes, in order, to `node`'s
    // components. After each event, `goOn()` says whether the owner still runs (alive, active, enabled).
    // With stopAtEnd a clip that plays once stops at its end (and at 0 backwards); without it the
    // playhead runs on past the end, where nothing more happens.
    Step advance(double dt, bool stopAtEnd, Node& node, Log& log, std::set<std::string>& warned,
                 const std::function<bool()>& goOn);
    // Puts the clip's pose at the current time on `root` and below; paths naming no node go to `missing`.
    void sample(Node& root, std::vector<std::string>* missing) const { clip_->sample(root, time_, missing); }

private:
    std::string name_;
    std::shared_ptr<const AnimationClip> clip_;
    double time_ = 0;
    float speed_ = 1;
    bool playing_ = false;
    // Changed by every jump, start and stop, so an advance can tell that an event's receiver took over.
    std::uint64_t generation_ = 0;
    // How the events at exactly time_ are treated on the next move: -1 they fired already; n >= 0 they
    // are due, except the first n of them (fired before an interruption at this time).
    int dueAtTime_ = 0;
};

}  // namespace arbook
