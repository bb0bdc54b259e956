#pragma once
// The frame loop of the browser app. A page may not loop for ever: the browser calls back once per
// animation frame (requestAnimationFrame, through emscripten_set_main_loop), and each call runs one
// App::tick with the time measured since the last, every frame phase in its usual order. Between
// calls the browser runs the page: input, finished transfers, camera pictures.
//
// The loop owns the app from then on; start() returns at once and the page goes on running it.

#include <cstdint>
#include <functional>
#include <memory>

namespace arbook {

class App;

class BrowserFrameLoop {
public:
    // Called after every frame with the frame's number (1 for the first) and the app.
    using AfterFrame = std::function<void(std::uint64_t frame, App& app)>;

    // Runs `app`'s frames from the browser's next animation frame on.
    static void start(std::unique_ptr<App> app, AfterFrame afterFrame = {});
    // While held, the browser's animation frames run no frame of the app: the canvas keeps the frame
    // drawn last (for reading it back). Released, the next frame counts as one of 1/60 s.
    static void hold(bool on);

private:
    static void frame(void* self);
    BrowserFrameLoop(std::unique_ptr<App> app, AfterFrame afterFrame);

    std::unique_ptr<App> app_;
    AfterFrame afterFrame_;
    double last_ = 0;  // ms, the browser's clock at the last frame; 0 before the first
    std::uint64_t frames_ = 0;
    static bool held_;
};

}  // namespace arbook
