#include "backends/sim/input/SimInput.h"

#include "platform/App.h"
#include "platform/input/TouchInput.h"
#include "platform/input/TouchScript.h"

namespace arbook {

TouchInput& installSimInput(App& app) {
    // A second install would build the touches twice a frame and turn every Began into Stationary.
    if (app.services().find<TouchScript>()) {
        if (TouchInput* existing = app.services().find<TouchInput>()) return *existing;
    }
    TouchInput& input = provideScriptedTouches(app);
    app.addPhaseHook(FramePhase::Events, [&app, in = &input](double) {
        // Only while it is still the app's input: a backend that replaces it builds its own frames,
        // and the replaced input is gone.
        if (app.services().find<TouchInput>() != in) return;
        runTouchScript(app, *in);
        in->beginFrame();
    });
    return input;
}

}  // namespace arbook
