/*
 * Runs one node's state machine: parameters and triggers are stored by the setters, and the frame
 * callback registered in onCreate tests them, moves the current state on and writes its pose.
 * Nearly every entry point calls ensureLoaded first, so a changed controller path takes effect at
 * the next call, whichever method that is. Loading records the nodes' values before anything is
 * sampled, which is what rebind later restores. The current state is held both as an index and as
 * a shared object; each entry makes a new object, so comparing pointers reveals a jump even into
 * the same state.
 */
#include "platform/anim/Animator.h"

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/anim/AnimationAssets.h"
#include "platform/anim/AnimationSystem.h"

namespace arbook {

// Reading "state" goes through currentStateName, which may load the controller; that is why the
// const_cast is there. The operations bind the capitalised wrappers, so a script calling Play gets
// no result for an unknown state, just the log line.
ARBOOK_REGISTER(Animator) {
    type.about(
        "a state machine over keyframe clips (a controller file) driven by integer and trigger parameters");
    type.field("controller", &Animator::controller, "the controller file in the book")
        .field("speed", &Animator::speed, "multiplies the speed of every state")
        .op("SetInteger", &Animator::SetInteger, {"name", "value"},
            "sets an integer parameter; transitions that test it may be taken")
        .op("SetTrigger", &Animator::SetTrigger, {"name"},
            "sets a trigger, consumed by the next transition that tests it")
        .op("ResetTrigger", &Animator::ResetTrigger, {"name"},
            "clears a trigger that no transition has consumed")
        .op("Rebind", &Animator::Rebind,
            "back to the default state at time 0 with the default pose; parameters back to their defaults")
        .op("Play", &Animator::Play, {"stateName"}, "jumps to the named state at time 0")
        .state(
            "state", [](const Animator& a) { return const_cast<Animator&>(a).currentStateName(); },
            "the current state's name")
        .state(
            "integers", [](const Animator& a) { return Json(a.integers()); },
            "the integer parameters by name")
        .state(
            "triggers", [](const Animator& a) { return Json(a.triggerCounts()); },
            "the triggers set and not yet consumed")
        .state(
            "rebinds", [](const Animator& a) { return a.rebindCount(); }, "how many times Rebind has run");
}

std::string Animator::where() const {
    return "Animator on \"" + node().path() + "\"";
}

void Animator::onCreate() {
    // The callback captures `this`, so onDestroy must take the entry out again.
    AnimationSystem::of(app()).add(*this, [this](double dt) { advance(dt); });
    // Loading here captures the default pose at creation, before this animator has moved any node.
    ensureLoaded();
}

void Animator::onDestroy() {
    // Uses find rather than AnimationSystem::of, which would create the driver if there were none.
    if (auto* system = app().services().find<AnimationSystem>()) system->remove(*this);
}

bool Animator::hasController() {
    ensureLoaded();
    return controller_ != nullptr;
}

// Brings the loaded data in line with `controller`. Only the path is compared, so a file rewritten
// under the same path is not read again.
void Animator::ensureLoaded() {
    if (loadedOnce_ && loadedPath_ == controller.path) return;
    // Path and flag are recorded before loading, so a controller that fails is reported once and
    // not retried on every call until the path changes.
    loadedOnce_ = true;
    loadedPath_ = controller.path;
    controller_.reset();
    stateClips_.clear();
    state_.reset();
    current_ = -1;
    bindPose_.clear();
    // With an empty path, or after a failed load below, ints_ and triggers_ keep their values; a
    // successful load resets them.
    if (controller.empty()) return;
    std::string error;
    auto loaded = AnimationAssets::of(app()).controller(controller.path, error);
    if (!loaded) {
        log().error(where() + ": controller \"" + controller.path + "\": " + error);
        return;
    }
    controller_ = loaded;
    // stateClips_ must stay parallel to the controller's states, because enter uses one index for
    // both. That is why a missing clip still pushes an entry.
    for (const AnimatorStateDef& s : controller_->states) {
        std::shared_ptr<const AnimationClip> clip;
        if (!s.clip.empty()) {
            clip = AnimationAssets::of(app()).clip(s.clip, error);
            if (!clip) {
                log().error(where() + ": controller \"" + controller.path + "\", state \"" + s.name +
                            "\": clip \"" + s.clip + "\": " + error);
            }
        }
        // A state without a clip runs an empty one second long.
        stateClips_.push_back(clip ? clip : std::make_shared<AnimationClip>());
    }
    // The pose has to be captured before any sampling, or animated values would be taken for the
    // defaults.
    capturePose();
    resetParameters();
    enter(controller_->defaultState);
}

// Records the present value of each node property that any state's clip animates, not just the
// default state's. An empty curve path means the animator's own node.
void Animator::capturePose() {
    for (const auto& clip : stateClips_) {
        for (const ClipCurve& c : clip->curves) {
            Node* n = c.path.empty() ? &node() : node().findChild(c.path);
            // A path that finds no node is passed over silently here; sampleCurrent reports it
            // when a state needs it.
            if (!n) continue;
            bool known = false;
            // Several clips often animate the same property of a node; one record per pair is
            // enough.
            for (const auto& b : bindPose_) known = known || (b.node.get() == n && b.property == c.property);
            if (known) continue;
            BoundValue b{Ref<Node>(n), c.property};
            switch (c.property) {
                case CurveProperty::Position:
                    b.vector = n->localPosition();
                    break;
                case CurveProperty::Rotation:
                    b.rotation = n->localRotation();
                    break;
                case CurveProperty::Scale:
                    b.vector = n->localScale();
                    break;
                case CurveProperty::Active:
                    b.active = n->activeSelf();
                    break;
            }
            bindPose_.push_back(b);
        }
    }
}

void Animator::resetParameters() {
    ints_.clear();
    triggers_.clear();
    // Without a controller there are no defaults, so both collections simply end up empty.
    if (!controller_) return;
    for (const auto& p : controller_->parameters) {
        if (p.kind == AnimatorParameter::Kind::Int) ints_[p.name] = p.defaultValue;
    }
}

// Starts a state from the beginning. `state` must be a valid index and a controller must be
// loaded; neither is checked. The pose is not touched until the next sample.
void Animator::enter(int state) {
    current_ = state;
    const AnimatorStateDef& def = controller_->states[static_cast<std::size_t>(state)];
    state_ = std::make_shared<AnimationState>(def.name, stateClips_[static_cast<std::size_t>(state)]);
    state_->setSpeed(static_cast<float>(def.speed));
    state_->start();
}

bool Animator::usableAs(const std::string& name, AnimatorParameter::Kind kind) {
    ensureLoaded();
    if (!controller_) return true;
    const AnimatorParameter* p = controller_->parameter(name);
    const char* wanted = kind == AnimatorParameter::Kind::Int ? "an int" : "a trigger";
    if (!p) {
        // The "param:" prefix keeps these keys apart from the "path:" keys that share warned_.
        if (warned_.insert("param:" + name).second) {
            log().warning(where() + ": the controller has no parameter \"" + name + "\" (used as " + wanted +
                          ")");
        }
        return true;
    }
    if (p->kind != kind) {
        log().error(where() + ": parameter \"" + name + "\" is not " + wanted);
        return false;
    }
    return true;
}

void Animator::setInteger(const std::string& name, int value) {
    if (usableAs(name, AnimatorParameter::Kind::Int)) ints_[name] = value;
}

int Animator::getInteger(const std::string& name) {
    ensureLoaded();
    auto it = ints_.find(name);
    // A trigger's name also reads as 0, without a log line, since the kind is not checked here.
    return it == ints_.end() ? 0 : it->second;
}

void Animator::setTrigger(const std::string& name) {
    if (!usableAs(name, AnimatorParameter::Kind::Trigger)) return;
    // Setting a trigger twice before a transition leaves one pending trigger but raises its count
    // by 2.
    triggers_.insert(name);
    ++triggerCounts_[name];
}

void Animator::resetTrigger(const std::string& name) {
    ensureLoaded();
    triggers_.erase(name);
}

bool Animator::isTriggerSet(const std::string& name) {
    ensureLoaded();
    return triggers_.count(name) != 0;
}

int Animator::triggerCount(const std::string& name) const {
    auto it = triggerCounts_.find(name);
    return it == triggerCounts_.end() ? 0 : it->second;
}

void Animator::rebind() {
    ensureLoaded();
    ++rebinds_;
    // Without a controller bindPose_ is empty, so this restores nothing and rebind just clears the
    // parameters and counts the call.
    for (const BoundValue& b : bindPose_) {
        Node* n = b.node.get();
        if (!n) continue;
        switch (b.property) {
            case CurveProperty::Position:
                n->setLocalPosition(b.vector);
                break;
            case CurveProperty::Rotation:
                n->setLocalRotation(b.rotation);
                break;
            case CurveProperty::Scale:
                n->setLocalScale(b.vector);
                break;
            case CurveProperty::Active:
                if (n->activeSelf() != b.active) n->setActive(b.active);
                break;
        }
    }
    resetParameters();
    if (!controller_) return;
    // Entering after the pose is restored matters: sampling then overwrites only what the default
    // state's clip animates, and the rest keeps its captured value.
    enter(controller_->defaultState);
    sampleCurrent();
}

// Leaves parameters, triggers and the pose alone. The next frame tests transitions before it
// samples, so a transition that already holds can leave the new state before it is shown.
bool Animator::play(const std::string& stateName) {
    ensureLoaded();
    const int index = controller_ ? controller_->stateIndex(stateName) : -1;
    if (index < 0) {
        log().error(where() + ": no state called \"" + stateName + "\"" +
                    (controller_ ? "" : " (no controller)"));
        return false;
    }
    enter(index);
    return true;
}

std::string Animator::currentStateName() {
    ensureLoaded();
    return state_ ? state_->name() : std::string();
}

double Animator::normalizedTime() {
    ensureLoaded();
    return state_ ? state_->normalizedTime() : 0.0;
}

AnimationState* Animator::currentState() {
    ensureLoaded();
    return state_.get();
}

// An empty list holds, which leaves a transition guarded by its exitTime alone.
bool Animator::conditionsHold(const std::vector<AnimatorCondition>& conditions) const {
    for (const AnimatorCondition& c : conditions) {
        // Triggers are looked up here because AnimatorCondition::holds returns false for them.
        if (c.test == AnimatorCondition::Test::Trigger) {
            if (!triggers_.count(c.parameter)) return false;
            continue;
        }
        auto it = ints_.find(c.parameter);
        if (!c.holds(it == ints_.end() ? 0 : it->second)) return false;
    }
    return true;
}

// Takes at most one transition and reports whether it did. Needs a loaded controller and a current
// state.
bool Animator::takeTransition() {
    // Transitions from any state come first, as in the usual engines.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : controller_->transitions) {
            const bool fromAny = t.from == AnimatorTransition::kAny;
            if (fromAny != (pass == 0)) continue;
            if (!fromAny && t.from != current_) continue;
            // Exit is resolved first, so the self test below also stops an any-to-exit transition
            // while the default state is current.
            const int to = t.to == AnimatorTransition::kExit ? controller_->defaultState : t.to;
            if (fromAny && to == current_ && !t.canTransitionToSelf) continue;
            // With a 2 second clip, an exitTime of 0.75 opens at 1.5 seconds. The time tested is
            // that of the previous frame, as advance moves the state afterwards.
            if (t.exitTime && state_->normalizedTime() < *t.exitTime) continue;
            if (!conditionsHold(t.conditions)) continue;
            // Triggers are consumed only once every test has passed, so one waiting for an
            // exitTime stays set.
            for (const AnimatorCondition& c : t.conditions) {
                if (c.test == AnimatorCondition::Test::Trigger) triggers_.erase(c.parameter);
            }
            enter(to);
            return true;
        }
    }
    return false;
}

void Animator::sampleCurrent() {
    if (!state_) return;
    std::vector<std::string> missing;
    state_->sample(node(), &missing);
    for (const auto& path : missing) {
        if (warned_.insert("path:" + path).second) {
            log().error(where() + ": no node \"" + path + "\" below it to animate");
        }
    }
}

void Animator::advance(double dt) {
    ensureLoaded();
    if (!controller_) return;
    takeTransition();
    // A receiver of an event may rebind, jump or change the controller: hold the state alive and
    // sample only if it is still the current one.
    const std::shared_ptr<AnimationState> state = state_;
    // The component's speed scales dt on top of the state's own: at speed 0.5, a dt of 0.02 is
    // passed as 0.01.
    state->advance(dt * speed, false, node(), log(), warned_,
                   [this, &state] { return isActiveAndEnabled() && state_ == state; });
    // alive() is asked first because an event may have destroyed this component. A state entered
    // by an event's play call is sampled from the next frame on.
    if (!alive() || state != state_ || !isActiveAndEnabled()) return;
    sampleCurrent();
}

}  // namespace arbook
