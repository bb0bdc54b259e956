#include "backends/sdl/DesktopDisplay.h"

#include "platform/App.h"
#include "platform/physics/Screen.h"

namespace arbook {

DesktopDisplay* DesktopDisplay::install(App& app, bool visible, std::string& error) {
    const Screen& screen = Screen::of(app);
    SdlWindowOptions options;
    options.width = screen.width();
    options.height = screen.height();
    options.visible = visible;
    options.vsync = visible;  // a hidden window has no refresh to wait for
    auto window = SdlWindow::open(options, error);
    if (!window) return nullptr;
    auto renderer = GlRenderer::create(error);
    if (!renderer) return nullptr;
    auto& display = app.services().provide<DesktopDisplay>(
        std::make_unique<DesktopDisplay>(std::move(window), std::move(renderer)));
    // The hooks look the display up each time, so that a removed display is never reached.
    app.addPhaseHook(FramePhase::Events, [&app](double) {
        if (auto* shown = app.services().find<DesktopDisplay>()) shown->onEvents(app);
    });
    app.addPhaseHook(FramePhase::Render, [&app](double) {
        if (auto* shown = app.services().find<DesktopDisplay>()) shown->onRender(app);
    });
    return &display;
}

DesktopDisplay::~DesktopDisplay() = default;

void DesktopDisplay::onEvents(App& app) {
    if (window_->pollEvents()) Screen::of(app).setSize(window_->drawableWidth(), window_->drawableHeight());
}

void DesktopDisplay::onRender(App& app) {
    renderer_->render(app);
    renderer_->blitToWindow(window_->drawableWidth(), window_->drawableHeight());
    window_->present();
}

}  // namespace arbook
