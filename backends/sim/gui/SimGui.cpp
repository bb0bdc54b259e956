#include "backends/sim/gui/SimGui.h"

#include "backends/sim/gui/RecordingGui.h"
#include "platform/App.h"

namespace arbook {

RecordingGui& installSimGui(App& app) {
    // A second install would begin every GUI frame twice and drop the clicks armed by the first.
    if (auto* existing = dynamic_cast<RecordingGui*>(app.services().find<Gui>())) return *existing;
    auto& gui = static_cast<RecordingGui&>(app.services().provide<Gui>(std::make_unique<RecordingGui>(app)));
    // Looked up each frame: a later provide<Gui> replaces this one.
    app.addPhaseHook(FramePhase::Gui, [&app](double) {
        if (auto* g = dynamic_cast<RecordingGui*>(app.services().find<Gui>())) g->beginFrame();
    });
    return gui;
}

}  // namespace arbook
