// Scenario commands for the screen the book runs on and the check of its UI layout.

#include <string>

#include "platform/Screen.h"
#include "runner/LayoutCheck.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

// The size of the screen the app runs on now, as when its window is resized; the book's own screen
// size (`screen W H`, the reference resolution) stays.
ARBOOK_SCENARIO_COMMAND(window, "window", "window W H", 2, 2) {
    const int w = intArg(args[0], "W"), h = intArg(args[1], "H");
    if (w < 1 || h < 1) throw ScenarioError("W and H must be at least 1");
    Screen::of(runner.app()).setSize(w, h);
}

// The UI as it stands passes the layout check (runner/LayoutCheck.h).
ARBOOK_SCENARIO_COMMAND(expectLayout, "expect layout", "expect layout", 0, 0) {
    const auto problems = checkLayout(runner.app());
    if (problems.empty()) return;
    std::string all = std::to_string(problems.size()) + " layout problem(s):";
    for (const auto& p : problems) all += "\n    " + p;
    throw ScenarioFailure(all);
}

}  // namespace arbook
