/*
 * Keeps one state per usable clip and moves the playing ones on when the AnimationSystem calls
 * advance(). Calls that use the states go through ensureLoaded() first, so a change to `clips`
 * takes effect at the next call or frame. Within a frame the order is load, advance with events,
 * then pose. The list of states stays fixed while events are delivered.
 */
#include "platform/anim/Animation.h"

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/anim/AnimationAssets.h"
#include "platform/anim/AnimationSystem.h"

namespace arbook {

ARBOOK_REGISTER(Animation) {
    type.about("plays named keyframe clips on its node, one at a time");
    type.field("clips", &Animation::clips,
               "clip files of the book; each clip is known by its name (the \"name\" in the file)")
        .field("playAutomatically", &Animation::playAutomatically,
               "plays the first clip when the node is first active")
        .op("Play", &Animation::Play, {"name"},
            "plays the clip of that name from its current time; the clip that was playing stops")
        .op("Stop", &Animation::Stop, "stops every clip and rewinds it")
        .state(
            "playing", [](const Animation& a) { return const_cast<Animation&>(a).isPlaying(); },
            "whether a clip is playing")
        .state(
            "clipStates",
            [](const Animation& a) {
                // The queries below may load clips first and so are not const, though the callback
                // receives a const component.
                auto& anim = const_cast<Animation&>(a);
                Json states = Json::object();
                for (const auto& name : anim.clipNames()) {
                    if (const AnimationState* s = anim.state(name))
                        states[name] = {{"time", s->time()},
                                        {"speed", FieldTraits<float>::save(s->speed())},
                                        {"playing", s->isPlaying()}};
                }
                return states;
            },
            "each clip's time, speed and weight");
}

std::string Animation::where() const {
    return "Animation on \"" + node().path() + "\"";
}

void Animation::onCreate() {
    // The callback captures `this`, so onDestroy() has to remove it from the system.
    AnimationSystem::of(app()).add(*this, [this](double dt) { advance(dt); });
    ensureLoaded();
}

void Animation::onStart() {
    ensureLoaded();
    // The front state belongs to the first clip that loaded, which is not clips[0] when that path
    // is empty or failed.
    if (playAutomatically && !states_.empty()) play(states_.front()->name());
}

void Animation::onDestroy() {
    // find() gives nullptr when no system is provided, so there is then nothing to remove.
    if (auto* system = app().services().find<AnimationSystem>()) system->remove(*this);
}

void Animation::ensureLoaded() {
    // The list is compared by value with the one last loaded. While advancing_ is set nothing
    // reloads, so a receiver that changes `clips` sees the new clips only after the delivery.
    if ((loadedOnce_ && loaded_ == clips) || advancing_) return;
    loadedOnce_ = true;
    // Recorded before the files are read, so a clip that fails is logged once per change of the
    // list and not on every frame.
    loaded_ = clips;
    std::vector<std::shared_ptr<AnimationState>> states;
    for (const AssetPath& path : clips) {
        if (path.empty()) continue;
        std::string error;
        auto clip = AnimationAssets::of(app()).clip(path.path, error);
        if (!clip) {
            log().error(where() + ": clip \"" + path.path + "\": " + error);
            continue;
        }
        bool duplicate = false;
        // Clips are looked up by name, so the first one with a name keeps it and later ones are
        // left out.
        for (const auto& s : states) duplicate = duplicate || s->name() == clip->name;
        if (duplicate) {
            log().error(where() + ": clip \"" + path.path + "\": a second clip called \"" + clip->name +
                        "\"");
            continue;
        }
        // A clip that stays in the list keeps its state (time, speed, playing).
        std::shared_ptr<AnimationState> state;
        for (const auto& old : states_) {
            // Comparing addresses works because AnimationAssets returns the same cached object for
            // the same file.
            if (&old->clip() == clip.get()) state = old;
        }
        states.push_back(state ? state : std::make_shared<AnimationState>(clip->name, clip));
    }
    states_ = std::move(states);
}

AnimationState* Animation::state(const std::string& name) {
    ensureLoaded();
    for (const auto& s : states_) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

std::vector<std::string> Animation::clipNames() {
    ensureLoaded();
    std::vector<std::string> names;
    for (const auto& s : states_) names.push_back(s->name());
    return names;
}

bool Animation::play(const std::string& name) {
    AnimationState* target = state(name);
    if (!target) {
        std::string known;
        for (const auto& s : states_) known += (known.empty() ? "" : ", ") + s->name();
        log().error(where() + ": no clip called \"" + name +
                    "\" (clips: " + (known.empty() ? "none" : known) + ")");
        return false;
    }
    // Returning here keeps a running clip from being started again.
    if (target->isPlaying()) return true;
    // The others stop before the target starts, so one clip is left playing.
    for (const auto& s : states_) {
        if (s.get() != target && s->isPlaying()) s->stop();
    }
    target->start();
    return true;
}

void Animation::stop() {
    ensureLoaded();
    for (const auto& s : states_) s->stop();
}

void Animation::stop(const std::string& name) {
    if (AnimationState* s = state(name)) s->stop();
}

bool Animation::isPlaying() {
    ensureLoaded();
    for (const auto& s : states_) {
        if (s->isPlaying()) return true;
    }
    return false;
}

bool Animation::isPlaying(const std::string& name) {
    AnimationState* s = state(name);
    return s && s->isPlaying();
}

void Animation::sample() {
    ensureLoaded();
    samplePlaying();
}

// Does not reload, so callers run ensureLoaded() first.
void Animation::samplePlaying() {
    for (const auto& s : states_) {
        if (s->isPlaying()) sampleState(*s);
    }
}

void Animation::sampleState(const AnimationState& state) {
    std::vector<std::string> missing;
    state.sample(node(), &missing);
    for (const auto& path : missing) {
        // insert() reports true only for a new entry, so each missing path is logged once per
        // component, not per frame. The prefix marks path entries, since the states' advance() is
        // handed the same set.
        if (warned_.insert("path:" + path).second) {
            log().error(where() + ": no node \"" + path + "\" below it to animate");
        }
    }
}

void Animation::advance(double dt) {
    // Must come before advancing_ is set, which would turn the reload away.
    ensureLoaded();
    advancing_ = true;
    // Evaluated anew at each call, so a state can notice that a receiver disabled the component.
    const auto goOn = [this] { return isActiveAndEnabled(); };
    // Receivers of events may play, stop or move states: go over a copy, each state held alive.
    const auto states = states_;
    for (const auto& s : states) {
        // Checked when each state's turn comes, not beforehand. With clips A and B, an event of A
        // that plays B stops A, and B still advances by dt in this frame; with B listed first, it
        // waits for the next one.
        if (!s->isPlaying()) continue;
        const AnimationState::Step step = s->advance(dt, true, node(), log(), warned_, goOn);
        // A receiver may have ended the component, and the remaining states are then not advanced.
        if (!alive()) break;
        if (step == AnimationState::Step::Ended) {
            // The last pose stays; the state stops and rewinds, as a clip that plays once does.
            sampleState(*s);
            // Has to follow the sampling: stop() rewinds to 0, and a pose taken after it would be
            // the clip's start.
            s->stop();
        }
    }
    advancing_ = false;
    // States that ended are no longer playing, so this leaves their last pose alone.
    if (alive() && isActiveAndEnabled()) samplePlaying();
}

}  // namespace arbook
