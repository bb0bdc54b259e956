#pragma once
// An SDL2 window with an OpenGL 3.3 core context (or OpenGL ES 3.0: SdlWindowOptions::es, and always
// on the web), current on the thread that opened it.
//
// Without a display (no DISPLAY or WAYLAND_DISPLAY, and no SDL_VIDEODRIVER chosen by the user) the
// window is opened on SDL's offscreen driver, so that screenshots can be rendered on a machine
// without X (software GL through EGL).

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace arbook {

struct SdlWindowOptions {
    std::string title = "arbook";
    int width = 1080;
    int height = 1920;
    // A shown window sized by fitWindow() (WindowFit.h) to `width`:`height` on the display's usable
    // area, centred; false: exactly `width` by `height`.
    bool fitDisplay = false;
    bool fullscreen = false;  // the whole display (desktop resolution); the size follows it
    bool visible = true;  // false: a hidden window (screenshots, tests)
    bool vsync = true;    // waits for the display's refresh when presenting
    // An OpenGL ES 3.0 context instead of OpenGL 3.3 core: what a phone or a browser (WebGL 2) has,
    // so that the desktop can draw through the same context kind. Always so on the web.
    bool es = false;
};

class SdlWindow {
public:
    // Opens the window and its GL context; nullptr with `error` set when there is no video driver or
    // no OpenGL 3.3 core context to be had.
    static std::unique_ptr<SdlWindow> open(const SdlWindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Whether a user could see a window (a display is there); false for the offscreen driver.
    static bool displayAvailable();

    // Size of the drawable area in pixels (can differ from the window size on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;
    // Size of the window in SDL's window units (mouse coordinates are in these).
    int windowWidth() const;
    int windowHeight() const;
    // Reads the window's events without waiting, handing each to `each` (if set) in order. Returns
    // true when the drawable size changed since the last call; sets closeRequested() when the user
    // closed the window.
    bool pollEvents(const std::function<void(const SDL_Event&)>& each = {});
    bool closeRequested() const { return closeRequested_; }
    // Asks for a new window size in screen units; the drawable size follows (see pollEvents).
    void resize(int width, int height);
    // Shows what was drawn into the window's own framebuffer.
    void present();
    // The SDL video driver in use ("x11", "offscreen" ...).
    std::string driver() const;

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool closeRequested_ = false;
    int lastWidth_ = 0, lastHeight_ = 0;
};

}  // namespace arbook
