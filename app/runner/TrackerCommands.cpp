// Scenario commands for the scripted AR tracker.

#include "backends/sim/tracker/ScriptedTracker.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

ARBOOK_SCENARIO_COMMAND(target, "target", "target NAME STATUS (0-4 or nopose|limited|detected|tracked|extended)", 2, 2) {
    static const char* const names[] = {"nopose", "limited", "detected", "tracked", "extended"};
    int status = -1;
    for (int i = 0; i < 5; ++i) {
        if (args[1] == names[i] || args[1] == std::to_string(i)) status = i;
    }
    if (status < 0) throw ScenarioError("STATUS is 0 to 4 or one of nopose, limited, detected, tracked, extended");
    auto* tracker = dynamic_cast<ScriptedTracker*>(runner.app().services().find<Tracker>());
    if (!tracker) throw ScenarioError("this run has no scripted tracker");
    // Reported to the targets' listeners in the events phase of the next frame.
    tracker->setStatus(args[0], static_cast<TrackerStatus>(status));
}

}  // namespace arbook
