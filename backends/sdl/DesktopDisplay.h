#pragma once
// The app's window and what draws into it, a service (App::service<DesktopDisplay>()).
//
// install() opens an SDL window with a GL context and hooks it into the frame loop. A shown window
// opens at the aspect of the book's screen (settings "screen.width" and "screen.height"), as large
// as fits in 90% of the display's usable area, centred, unless a size or the full screen is asked
// for. In the Events phase it reads the window's events (a new window size becomes the Screen's
// size at once, and so the size the UI lays out on; closing the window sets closeRequested()) and hands each to its listeners (SdlInput), in the
// Render phase it draws the scene (GlRenderer) into its target, and in the Cleanup phase, after the
// immediate-mode GUI has drawn over it, shows the target. The window lives as long as the app's
// services.
//
// Its Events hook is added by install(), so it runs before the hooks of whatever is installed after
// the display (UIInput among them): what the listeners feed reaches the UI in the same frame.

#include <memory>
#include <string>

#include "backends/sdl/GlRenderer.h"
#include "backends/sdl/SdlEventHub.h"
#include "backends/sdl/SdlWindow.h"

namespace arbook {

class App;

// The size of the window asked for on the command line.
struct WindowRequest {
    int width = 0, height = 0;  // 0: a shown window fits the display at the book's aspect, a hidden one is the Screen's size
    bool fullscreen = false;    // a shown window covers the display
    bool es = false;            // an OpenGL ES 3.0 context, as phones and browsers have (always so on the web)
};

class DesktopDisplay {
public:
    // Opens the window (hidden when `visible` is false) and hooks it into `app`; the Screen takes the
    // window's drawable size at once. nullptr, with `error` set and nothing installed, when no window
    // or GL context can be had.
    static DesktopDisplay* install(App& app, bool visible, std::string& error, const WindowRequest& request = {});

    SdlWindow& window() { return *window_; }
    GlRenderer& renderer() { return *renderer_; }
    // Whether the user closed the window.
    bool closeRequested() const { return window_->closeRequested(); }
    // Hands every event the window reads to `listener` from the next Events phase on, while the
    // subscription lives (see SdlEventHub).
    [[nodiscard]] SdlEventSubscription listen(SdlEventListener& listener) { return events_.subscribe(listener); }
    // The frame drawn last, rows from the top; empty when it went straight into a shown window
    // (see setReadBack).
    RgbaImage screenshot() const { return renderer_->readPixels(); }
    // Whether the frames of a shown window are kept readable by screenshot(): drawn into an
    // offscreen target and copied to the window (on), or drawn straight into the window when it
    // is the Screen's size (off, the default: it saves a full-screen copy per frame). Frames of a
    // hidden window are always kept.
    void setReadBack(bool keep) { readBack_ = keep; }

    // Called by the phase hooks.
    void onEvents(App& app);
    void onRender(App& app);
    // Copies the drawn target to the window and shows it (FramePhase::Cleanup, after the GUI drew).
    // A hidden window is never seen: its frame stays in the target (screenshots read it there) and
    // is only sent on to the GL workers, without the copy and the swap. A frame drawn straight into
    // the window is only shown.
    void onPresent();
    // Whether frames are copied to the window and shown (the window was opened visible).
    bool presents() const { return visible_; }

    // Public for Services' deleter; made by install() only.
    DesktopDisplay(std::unique_ptr<SdlWindow> window, std::unique_ptr<GlRenderer> renderer, bool visible = true)
        : window_(std::move(window)), renderer_(std::move(renderer)), visible_(visible) {}
    ~DesktopDisplay();

private:
    // Declared in this order so that the renderer's GL objects go before the context.
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    SdlEventHub events_;
    bool visible_ = true;
    bool readBack_ = false;
};

}  // namespace arbook
