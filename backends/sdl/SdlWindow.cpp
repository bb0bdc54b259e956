/*
 * Opens an SDL window with a GL context, reads its events and reports its sizes. Opening runs in a
 * fixed order: video driver, GL attributes, window, context; a failure at any step fills the error
 * text and returns null. From the moment the object exists, its destructor undoes whatever was
 * reached. Polling compares the drawable size with the one remembered from opening or from the
 * previous poll.
 */
#include "backends/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "backends/sdl/WindowFit.h"

namespace arbook {

namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return v && *v;
}

}  // namespace

bool SdlWindow::displayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
#endif
}

std::unique_ptr<SdlWindow> SdlWindow::open(const SdlWindowOptions& options, std::string& error) {
    // SDL reads this hint when the video subsystem starts, so it has to be set before the call
    // below.
    if (!displayAvailable() && !envSet("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video driver: ") + SDL_GetError();
        // No object exists yet, so no destructor runs to quit a subsystem that never started.
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
#ifdef __EMSCRIPTEN__
    const bool es = true;  // a browser's WebGL 2 is OpenGL ES 3.0
#else
    const bool es = options.es;
#endif
    // SDL applies these attributes when it creates the window and context; set later, they would
    // not affect this one. The version asked for is 3.0 with ES and 3.3 with core.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.fullscreen && options.visible) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    WindowRect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), options.width,
                     options.height};
    SDL_Rect usable{};
    // If the usable bounds cannot be read or are empty, the window keeps the requested size,
    // centred.
    if (options.visible && options.fitDisplay && !options.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        usable.w > 0 && usable.h > 0) {
        place = fitWindow({usable.x, usable.y, usable.w, usable.h}, options.width, options.height);
    }
    w->window_ = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;  // the destructor leaves the video subsystem
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // Remembers the starting size, so the first pollEvents() reports a change only if the size
    // differs from the one at opening.
    w->lastWidth_ = w->drawableWidth();
    w->lastHeight_ = w->drawableHeight();
    return w;
}

SdlWindow::~SdlWindow() {
    // The context goes before its window, and both before the subsystem. Either may be null when
    // open() gave up halfway.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

int SdlWindow::windowWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int SdlWindow::windowHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

bool SdlWindow::pollEvents(const std::function<void(const SDL_Event&)>& each) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closeRequested_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        if (each) each(e);
    }
    // Compared once after the queue is drained, so several resizes in one call give a single true,
    // and a resize that returns to the old size gives false.
    const int w = drawableWidth(), h = drawableHeight();
    const bool changed = w != lastWidth_ || h != lastHeight_;
    lastWidth_ = w;
    lastHeight_ = h;
    return changed;
}

void SdlWindow::resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void SdlWindow::present() { SDL_GL_SwapWindow(window_); }

std::string SdlWindow::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    // SDL returns null while no video driver is running, and a std::string must not be built from
    // null.
    return d ? d : "";
}

}  // namespace arbook
