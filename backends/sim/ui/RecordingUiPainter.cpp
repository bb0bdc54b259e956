/*
 * Replaces the kept display list with a new one at each recording and counts it, so only the
 * latest frame can be inspected.
 */
#include "backends/sim/ui/RecordingUiPainter.h"

#include "platform/App.h"
#include "platform/ui/UiDrawing.h"

namespace arbook {

void RecordingUiPainter::record(App& app) {
    frame_ = uiDisplayList(app);
    ++frames_;
}

RecordingUiPainter& installRecordingUiPainter(App& app) {
    // Returning early also avoids a second hook, which would count each frame twice.
    if (auto* existing = app.services().find<RecordingUiPainter>()) return *existing;
    auto& painter = app.services().provide<RecordingUiPainter>(std::make_unique<RecordingUiPainter>());
    // Looked up each frame: a later provide replaces this one.
    app.addPhaseHook(FramePhase::Render, [&app](double) {
        if (auto* p = app.services().find<RecordingUiPainter>()) p->record(app);
    });
    return painter;
}

}  // namespace arbook
