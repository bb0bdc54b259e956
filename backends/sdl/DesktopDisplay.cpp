#include "backends/sdl/DesktopDisplay.h"

#include <SDL2/SDL.h>


#include "backends/sdl/GlHeaders.h"
#include "platform/App.h"
#include "platform/Screen.h"

namespace arbook {

namespace {

// The window's drawable size becomes the Screen's, which the renderer, the UI and the pointer input
// all read. The settings "screen.width" and "screen.height" stay the book's reference resolution.
void takeSize(App& app, const SdlWindow& window) {
    Screen::of(app).setSize(window.drawableWidth(), window.drawableHeight());
}

}  // namespace

DesktopDisplay* DesktopDisplay::install(App& app, bool visible, std::string& error, const WindowRequest& request) {
    const Screen& screen = Screen::of(app);
    SdlWindowOptions options;
    const bool sized = request.width > 0 && request.height > 0;
    options.width = sized ? request.width : screen.width();
    options.height = sized ? request.height : screen.height();
    options.fitDisplay = !sized;
    options.fullscreen = request.fullscreen;
    options.es = request.es;
    options.visible = visible;
    options.vsync = visible;  // a hidden window has no refresh to wait for
    auto window = SdlWindow::open(options, error);
    if (!window) return nullptr;
    auto renderer = GlRenderer::create(error);
    if (!renderer) return nullptr;
    auto& display = app.services().provide<DesktopDisplay>(
        std::make_unique<DesktopDisplay>(std::move(window), std::move(renderer), visible));
    takeSize(app, display.window());
    // The hooks look the display up each time, so that a removed display is never reached.
    app.addPhaseHook(FramePhase::Events, [&app](double) {
        if (auto* shown = app.services().find<DesktopDisplay>()) shown->onEvents(app);
    });
    app.addPhaseHook(FramePhase::Render, [&app](double) {
        if (auto* shown = app.services().find<DesktopDisplay>()) shown->onRender(app);
    });
    // Shown only at the end of the frame: the immediate-mode GUI draws into the target after Render.
    app.addPhaseHook(FramePhase::Cleanup, [&app](double) {
        if (auto* shown = app.services().find<DesktopDisplay>()) shown->onPresent();
    });
    return &display;
}

DesktopDisplay::~DesktopDisplay() = default;

void DesktopDisplay::onEvents(App& app) {
    const bool changed = window_->pollEvents([&](const SDL_Event& e) {
        // The new size is taken at once, so that the pointer positions after it map onto it.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) takeSize(app, *window_);
        events_.dispatch(e);
    });
    if (changed) takeSize(app, *window_);
    events_.done();
}

void DesktopDisplay::onRender(App& app) {
    if (visible_ && !readBack_) renderer_->renderIntoWindow(app, window_->drawableWidth(), window_->drawableHeight());
    else renderer_->render(app);
}

void DesktopDisplay::onPresent() {
    if (!visible_) {
        // Nobody sees a hidden window: copying the frame to it and swapping was most of a frame's
        // pixel work on software GL. The flush starts the frame's drawing, as a swap would, so that
        // commands do not pile up across frames.
        glFlush();
        return;
    }
    // Nothing to copy when the frame went straight into the window.
    renderer_->blitToWindow(window_->drawableWidth(), window_->drawableHeight());
    window_->present();
}

}  // namespace arbook
