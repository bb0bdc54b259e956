// Frame times of the desktop renderer on the demo AR scene: a page's content found, then locked to
// the screen with the lock screen's controls showing, drawn offscreen at 1280x720. Also the time from
// an empty app to the first drawn frame of the book's first scene.
//   frame_bench [BOOK] [FRAMES] [--shown]
// --shown draws into a visible window (a display is needed, Xvfb will do), so that the copy to the
// window and its swap are counted too; a hidden window skips both.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/HeadlessPlatform.h"
#include "backends/sdl/DesktopDisplay.h"
#include "backends/sdl/GlHeaders.h"
#include "backends/sim/tracker/ScriptedTracker.h"
#include "platform/App.h"
#include "platform/SceneLoader.h"
#include "platform/Settings.h"
#include "platform/tracker/Tracker.h"

using namespace arbook;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// An app on the book with its settings, the headless devices and a hidden display at the size given.
struct Run {
    App app;
    std::optional<Book> book;
    DesktopDisplay* display = nullptr;

    Run(const std::string& dir, int width, int height, bool shown) {
        book = openBookForRun(app, dir);
        if (!book) return;
        app.settings().set("screen.width", std::to_string(width));
        app.settings().set("screen.height", std::to_string(height));
        std::string error;
        display = DesktopDisplay::install(app, shown, error);
        if (!display) std::fprintf(stderr, "no display: %s\n", error.c_str());
        app.setSceneSource(std::make_unique<BookSceneSource>(*book));
    }
    // One frame, waited for until the GL work is done (llvmpipe draws on its own threads).
    double frame() {
        const auto t0 = Clock::now();
        app.tick(1.0 / 60);
        glFinish();
        return ms(Clock::now() - t0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "books/demo";
    const int frames = argc > 2 ? std::stoi(argv[2]) : 300;
    const bool shown = argc > 3 && std::string(argv[3]) == "--shown";

    {
        const auto t0 = Clock::now();
        Run run(dir, 1280, 720, shown);
        if (!run.display || !run.app.loadScene(run.book->firstScene())) return 1;
        run.frame();
        std::printf("start to first drawn frame: %.1f ms (book %s, scene %s)\n", ms(Clock::now() - t0), dir.c_str(),
                    run.book->firstScene().c_str());
    }

    Run run(dir, 1280, 720, shown);
    if (!run.display || !run.app.loadScene("AR")) return 1;
    auto* tracker = dynamic_cast<ScriptedTracker*>(run.app.services().find<Tracker>());
    if (!tracker) return 1;
    std::vector<double> found, locked;
    run.frame();
    tracker->setStatus("page70", TrackerStatus::Tracked);
    for (int i = 0; i < frames; ++i) found.push_back(run.frame());
    tracker->setStatus("page70", TrackerStatus::NoPose);  // lost: the content locks to the screen
    for (int i = 0; i < frames; ++i) locked.push_back(run.frame());
    std::printf("AR scene at 1280x720 in a %s window, %d frames each (ms):\n", shown ? "shown" : "hidden", frames);
    std::printf("  content on the page:   p50 %.2f  p95 %.2f\n", percentile(found, 0.5), percentile(found, 0.95));
    std::printf("  locked, lock screen:   p50 %.2f  p95 %.2f\n", percentile(locked, 0.5), percentile(locked, 0.95));
    return 0;
}
