#pragma once
// The app's window and what draws into it, a service (App::service<DesktopDisplay>()).
//
// install() opens an SDL window with a GL context of the Screen's size and hooks it into the frame
// loop: in the Events phase it reads the window's events (a new window size becomes the Screen's
// size; closing the window sets closeRequested()), in the Render phase it draws the scene
// (GlRenderer) and shows it. The window lives as long as the app's services.

#include <memory>
#include <string>

#include "backends/sdl/GlRenderer.h"
#include "backends/sdl/SdlWindow.h"

namespace arbook {

class App;

class DesktopDisplay {
public:
    // Opens the window (hidden when `visible` is false) and hooks it into `app`. nullptr, with
    // `error` set and nothing installed, when no window or GL context can be had.
    static DesktopDisplay* install(App& app, bool visible, std::string& error);

    SdlWindow& window() { return *window_; }
    GlRenderer& renderer() { return *renderer_; }
    // Whether the user closed the window.
    bool closeRequested() const { return window_->closeRequested(); }
    // The frame drawn last, rows from the top.
    RgbaImage screenshot() const { return renderer_->readPixels(); }

    // Called by the phase hooks.
    void onEvents(App& app);
    void onRender(App& app);

    // Public for Services' deleter; made by install() only.
    DesktopDisplay(std::unique_ptr<SdlWindow> window, std::unique_ptr<GlRenderer> renderer)
        : window_(std::move(window)), renderer_(std::move(renderer)) {}
    ~DesktopDisplay();

private:
    // Declared in this order so that the renderer's GL objects go before the context.
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace arbook
