#include "backends/sim/tracker/SimTracker.h"

#include "platform/App.h"
#include "backends/sim/tracker/ScriptedTracker.h"

namespace arbook {

ScriptedTracker& installScriptedTracker(App& app) {
    if (auto* existing = dynamic_cast<ScriptedTracker*>(app.services().find<Tracker>())) return *existing;
    auto& tracker = static_cast<ScriptedTracker&>(app.services().provide<Tracker>(std::make_unique<ScriptedTracker>()));
    // Looked up each frame rather than captured: a later provide<Tracker> replaces this one.
    app.addPhaseHook(FramePhase::Events, [&app](double) {
        if (auto* t = dynamic_cast<ScriptedTracker*>(app.services().find<Tracker>())) t->update();
    });
    return tracker;
}

}  // namespace arbook
