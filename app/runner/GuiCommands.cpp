// Scenario commands for the immediate-mode GUI.

#include "platform/App.h"
#include "platform/gui/GuiRecorder.h"
#include "platform/input/TouchScript.h"
#include "platform/Screen.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

// click "TEXT": a finger goes down at the centre of the first GUI button of the latest GUI frame with
// caption TEXT and comes up there in the next frame, so the button is clicked by the GUI's own rule,
// as a press on the desktop clicks it; the frames run.
ARBOOK_SCENARIO_COMMAND(click, "click", "click \"TEXT\"", 1, 1) {
    auto* gui = dynamic_cast<GuiRecorder*>(runner.app().services().find<Gui>());
    if (!gui) throw ScenarioError("this run has no recorded GUI");
    auto* script = runner.app().services().find<TouchScript>();
    if (!script) throw ScenarioError("this run has no scripted touch input");
    const GuiCommand* button = gui->findButton(args[0]);
    if (!button) throw ScenarioError("no GUI button \"" + args[0] + "\" in the last frame");
    const Vec2 centre = button->rect.center();
    const Vec2 screen{centre.x, static_cast<float>(Screen::of(runner.app()).height()) - centre.y};
    script->hold(0, screen, 1);
    for (int guard = 0; !script->idle() && guard < 10; ++guard) runner.frames(1);
    runner.frames(1);
}

}  // namespace arbook
