#include "backends/web/BrowserFrameLoop.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/App.h"

namespace arbook {

BrowserFrameLoop::BrowserFrameLoop(std::unique_ptr<App> app, AfterFrame afterFrame)
    : app_(std::move(app)), afterFrame_(std::move(afterFrame)) {}

void BrowserFrameLoop::start(std::unique_ptr<App> app, AfterFrame afterFrame) {
    // Kept for the page's life: the browser calls back into it until the page closes.
    static std::unique_ptr<BrowserFrameLoop> running;
    running.reset(new BrowserFrameLoop(std::move(app), std::move(afterFrame)));
    // 0 frames a second: the browser's animation frames; no simulated endless loop, so start() returns.
    emscripten_set_main_loop_arg(&BrowserFrameLoop::frame, running.get(), 0, 0);
}

bool BrowserFrameLoop::held_ = false;

void BrowserFrameLoop::hold(bool on) { held_ = on; }

void BrowserFrameLoop::frame(void* self) {
    auto& loop = *static_cast<BrowserFrameLoop*>(self);
    if (held_) {
        loop.last_ = 0;
        return;
    }
    const double now = emscripten_get_now();
    // The first frame, and a page that was hidden (the browser stops animation frames), count as one
    // frame of 1/60 s and at most 0.1 s, as on the desktop after a stall.
    const double dt = loop.last_ == 0 ? 1.0 / 60 : std::min((now - loop.last_) / 1000.0, 0.1);
    loop.last_ = now;
    loop.app_->tick(dt);
    ++loop.frames_;
    if (loop.afterFrame_) loop.afterFrame_(loop.frames_, *loop.app_);
}

}  // namespace arbook
