// Scenario commands for touches.

#include "platform/input/TouchScript.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

// touch N X Y DX DY [X2 Y2 DX2 DY2]: one or two fingers go down at (X, Y), move by (DX, DY) each
// frame for N frames and lift; the frames run.
ARBOOK_SCENARIO_COMMAND(touch, "touch", "touch N X Y DX DY [X2 Y2 DX2 DY2]", 5, 9) {
    if (args.size() != 5 && args.size() != 9) throw ScenarioError("usage: touch N X Y DX DY [X2 Y2 DX2 DY2]");
    const int n = intArg(args[0], "N");
    if (n < 1) throw ScenarioError("N must be at least 1");
    auto* script = runner.app().services().find<TouchScript>();
    if (!script) throw ScenarioError("this run has no scripted touch input");
    for (std::size_t finger = 0; finger * 4 + 1 < args.size(); ++finger) {
        const std::size_t at = 1 + finger * 4;
        const Vec2 from(static_cast<float>(numberArg(args[at], "X")), static_cast<float>(numberArg(args[at + 1], "Y")));
        const Vec2 step(static_cast<float>(numberArg(args[at + 2], "DX")),
                        static_cast<float>(numberArg(args[at + 3], "DY")));
        script->drag(static_cast<int>(finger), from, from + step * static_cast<float>(n), static_cast<std::size_t>(n));
    }
    for (int guard = 0; !script->idle() && guard < n + 10; ++guard) runner.frames(1);
    runner.frames(1);
}

}  // namespace arbook
