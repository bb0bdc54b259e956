#include "backends/sim/input/SimInput.h"

#include "backends/sim/input/TouchScript.h"
#include "platform/App.h"
#include "platform/input/TouchInput.h"

namespace arbook {

TouchInput& installSimInput(App& app) {
    // A second install would build the touches twice a frame and turn every Began into Stationary.
    if (app.services().find<TouchScript>()) {
        if (TouchInput* existing = app.services().find<TouchInput>()) return *existing;
    }
    TouchInput& input = app.services().provide<TouchInput>(std::make_unique<TouchInput>());
    TouchScript& script = app.services().provide<TouchScript>(std::make_unique<TouchScript>(input));
    app.addPhaseHook(FramePhase::Events, [&app, in = &input, sc = &script](double) {
        // Only while these are still the app's services: a backend that replaces them builds its own
        // frames, and the replaced objects are gone.
        if (app.services().find<TouchInput>() != in || app.services().find<TouchScript>() != sc) return;
        sc->feedFrame();
        in->beginFrame();
    });
    return input;
}

}  // namespace arbook
