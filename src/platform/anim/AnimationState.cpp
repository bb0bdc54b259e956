/*
 * Moves a clip's playhead and sends the events it crosses, coping with receivers that change the
 * state during the call. Jumps, starts and stops bump generation_, which advance compares after
 * each event, while dueAtTime_ carries over which events at the current time are still owed.
 */
#include "platform/anim/AnimationState.h"

#include "platform/anim/AnimationEventSender.h"

namespace arbook {

AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
    : name_(std::move(name)), clip_(std::move(clip)) {}

void AnimationState::setTime(double seconds) {
    time_ = seconds;
    dueAtTime_ = 0;
    ++generation_;
}

void AnimationState::start() {
    // A state already playing is left untouched, so a receiver calling start() on it does not
    // interrupt the running advance.
    if (playing_) return;
    playing_ = true;
    dueAtTime_ = 0;
    ++generation_;
}

void AnimationState::stop() {
    playing_ = false;
    time_ = 0;
    dueAtTime_ = 0;
    ++generation_;
}

AnimationState::Step AnimationState::advance(double dt, bool stopAtEnd, Node& node, Log& log,
                                             std::set<std::string>& warned,
                                             const std::function<bool()>& goOn) {
    const double delta = dt * speed_;
    if (!playing_ || delta == 0) return Step::Moved;
    const double from = time_;
    double to = from + delta;
    bool ends = false;
    if (stopAtEnd && clip_->wrap == ClipWrap::Once) {
        if (delta > 0 && to >= clip_->length) {
            to = clip_->length;
            ends = true;
        } else if (delta < 0 && to <= 0) {
            to = 0;
            ends = true;
        }
    }
    std::vector<ClipEventHit> hits = clip_->eventsBetween(from, to, dueAtTime_ >= 0);
    // Events at `from` that fired before an interruption there are not sent again.
    const int firedBefore = dueAtTime_ > 0 ? dueAtTime_ : 0;
    // If two of three events at 1.0 fired before the freeze, dueAtTime_ is 2, and the next move
    // drops those two and sends the third.
    for (int skip = firedBefore; skip > 0 && !hits.empty() && hits.front().time == from; --skip) {
        hits.erase(hits.begin());
    }
    dueAtTime_ = -1;
    const std::uint64_t generation = generation_;
    double lastTime = from;
    int firedAtTime = firedBefore;
    for (const ClipEventHit& hit : hits) {
        firedAtTime = hit.time == lastTime ? firedAtTime + 1 : 1;
        lastTime = hit.time;
        // Set before the call, so a receiver reading the time sees the event's moment.
        time_ = hit.time;
        sendAnimationEvent(node, clip_->events[hit.index], clip_->name, log, warned,
                           clip_->name + "#" + std::to_string(hit.index));
        // Checked first, because the receiver has already set the time and due count, which must
        // not be overwritten.
        if (generation_ != generation) return Step::Interrupted;
        if (!goOn()) {
            // Frozen at this event: the rest of the events at this moment are still due.
            dueAtTime_ = firedAtTime;
            return Step::Interrupted;
        }
    }
    time_ = to;
    return ends ? Step::Ended : Step::Moved;
}

}  // namespace arbook
