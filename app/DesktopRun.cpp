#include "DesktopRun.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "platform/physics/ColliderPointerBridge.h"
#include "HeadlessPlatform.h"
#include "backends/ffmpeg/DesktopMedia.h"
#include "backends/sdl/DesktopDisplay.h"
#include "backends/sdl/GlGui.h"
#include "backends/sdl/PngWriter.h"
#include "backends/sdl/SdlInput.h"
#include "platform/App.h"
#include "platform/SceneLoader.h"

namespace arbook {

namespace {

// The devices of the desktop app, in the order they must be installed in: each line puts the real
// device where the headless run has a simulated one.
bool installDesktopDevices(App& app, const RunOptions& options, DesktopDisplay& display, std::string& error) {
    // A run of a fixed number of frames is on the virtual clock: videos and the camera file keep
    // step with the frames, so that the same pictures come out on every machine.
    const bool virtualClock = options.framesGiven || !options.screenshot.empty();
    // Sound and video.
    installDesktopMedia(app, virtualClock ? MediaPacing::FrameExact : MediaPacing::RealTime);
    // The tracker: a camera or a video file when one is given, else the scripted one.
    if (!installRunTracker(app, options, virtualClock, error)) return false;
    // Pointer, touches and keyboard.
    installSdlInput(app, display);
    // After the touch feed, so that pointer samples made from it reach the UI in the same frame.
    ColliderPointerBridge::install(app);
    // The immediate-mode GUI.
    installGlGui(app);
    return true;
}

}  // namespace

bool wantsDesktop(const RunOptions& options) {
    return !options.screenshot.empty() || SdlWindow::displayAvailable();
}

int runDesktop(const RunOptions& options) {
    App app;
    auto book = openBookForRun(app, options.book, false);
    if (!book) return 1;
    const bool offscreen = !options.screenshot.empty();
    std::string error;
    WindowRequest request;
    request.width = options.windowWidth;
    request.height = options.windowHeight;
    request.fullscreen = options.fullscreen;
    DesktopDisplay* display = DesktopDisplay::install(app, !offscreen, error, request);
    if (!display || !installDesktopDevices(app, options, *display, error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    app.setSceneSource(std::make_unique<BookSceneSource>(*book));
    if (!app.loadScene(options.scene.empty() ? book->firstScene() : options.scene)) return 1;

    if (options.framesGiven || offscreen) {
        // A fixed number of frames on the virtual clock: the same pictures on every machine.
        if (!settleVirtualFrame(app)) return 1;
        for (int i = 0; i < options.frames && !display->closeRequested() && !cameraRunEnded(app, options); ++i) {
            app.tick(1.0 / 60);
            if (!settleVirtualFrame(app)) return 1;
        }
    } else {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        while (!display->closeRequested() && !cameraRunEnded(app, options)) {
            const auto now = Clock::now();
            // A long stall (a debugger, a dragged window) counts as one slow frame, not a jump.
            const double dt = std::min(std::chrono::duration<double>(now - last).count(), 0.1);
            last = now;
            app.tick(dt);
        }
    }
    if (!options.screenshot.empty()) {
        if (!writePng(options.screenshot, display->screenshot(), error)) {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
        std::cout << "screenshot: " << options.screenshot.string() << "\n";
    }
    return 0;
}

}  // namespace arbook
