/*
 * Draws the recorded GUI calls over the UI and hooks this into the frame loop. Painter,
 * framebuffer and size come from the shared GlUiTarget service, so drawFrame() does nothing until
 * that holds a live painter. The hooks begin a frame in the Gui phase and draw it in EndOfFrame.
 */
#include "backends/sdl/GlGui.h"

#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/GlUiPainter.h"
#include "platform/App.h"
#include "platform/Screen.h"
#include "platform/gui/GuiDrawing.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/ScreenFrame.h"

namespace arbook {

void GlGui::drawFrame() {
    const auto* target = app().services().find<GlUiTarget>();
    if (!target) return;
    // The target refers to the painter weakly: the lock fails once its owner is gone, and
    // otherwise holds it through the draw.
    auto painter = target->painter.lock();
    if (!painter || !*painter || frame().empty() || target->width <= 0 || target->height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    (*painter)->draw(app().settings(), guiDisplayList(frame(), static_cast<float>(target->height)), target->width,
                     target->height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlGui& installGlGui(App& app) {
    // A second install would begin every GUI frame twice and drop the clicks armed by the first.
    if (auto* existing = dynamic_cast<GlGui*>(app.services().find<Gui>())) return *existing;
    // A target already provided is kept, along with any painter set in it.
    if (!app.services().find<GlUiTarget>()) app.services().provide<GlUiTarget>(std::make_unique<GlUiTarget>());
    auto& gui = static_cast<GlGui&>(app.services().provide<Gui>(std::make_unique<GlGui>(app)));
    // Looked up each frame: a later provide<Gui> replaces this one.
    app.addPhaseHook(FramePhase::Gui, [&app](double) {
        if (auto* g = dynamic_cast<GlGui*>(app.services().find<Gui>())) g->beginFrame();
    });
    app.addPhaseHook(FramePhase::EndOfFrame, [&app](double) {
        if (auto* g = dynamic_cast<GlGui*>(app.services().find<Gui>())) g->drawFrame();
    });
    return gui;
}

}  // namespace arbook
