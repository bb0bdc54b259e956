/*
 * Switches a component on and off and forwards its routines and timers to the App reached through
 * its node. The component passes itself along as owner, and the stop-all and cancel-all calls go
 * by that owner. Whatever reaches the App here needs node_ set first.
 */
#include "platform/Component.h"

#include "platform/App.h"
#include "platform/Registry.h"

namespace arbook {

Component::~Component() = default;

App& Component::app() const { return node_->app(); }

Log& Component::log() const { return node_->app().log(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && node_ && node_->attached() && node_->activeInHierarchy() && alive();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new flag is already stored, so a switch made while the node is inactive is kept but runs
    // no hook here.
    if (!created_ || !node_->attached() || !node_->activeInHierarchy() || !alive()) return;
    if (enabled) {
        app().activate(*this);
    } else if (enabledHookRan_) {
        // Cleared before the hook, so a nested switch inside onDisable cannot run it twice for the
        // same onEnable.
        enabledHookRan_ = false;
        onDisable();
    }
}

std::string Component::typeName() const {
    const TypeInfo* t = Registry::instance().typeOf(*this);
    return t ? t->name : "?";
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!node_ || !node_->attached() || !node_->activeInHierarchy() || !alive()) {
        log().error("routine not started: " + typeName() + " on \"" + (node_ ? node_->path() : "") +
                    "\" is not active");
        return {};
    }
    return app().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    if (handle) app().routines().stop(handle);
}

void Component::stopAllRoutines() { app().routines().stopAll(this); }

bool Component::routineRunning(RoutineHandle handle) const { return app().routines().running(handle); }

TimerHandle Component::schedule(double delay, double period, std::function<void()> call) {
    App& a = app();
    return a.timers().schedule(this, a.time(), a.frameCount(), delay, period, std::move(call));
}

void Component::cancel(TimerHandle handle) { app().timers().cancel(handle); }

void Component::cancelAllScheduled() { app().timers().cancelAll(this); }

}  // namespace arbook
