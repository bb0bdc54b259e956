// The browser app: the book that the page loaded into /book, run in the page's canvas.
//
// The page (index.html, arbook-web.js) loads the book's files and the persistent data folder before
// main() runs, and says on its address what to run: ?scene=NAME starts with that scene, ?camera=off
// keeps the scripted tracker instead of the browser's camera.

#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/opencv/CameraTracker.h"
#include "backends/web/BrowserFrameLoop.h"
#include "backends/web/WebPlatform.h"
#include "platform/App.h"
#include "platform/Book.h"
#include "platform/SceneLoader.h"
#include "platform/tracker/Tracker.h"
#include "web/PageProbe.h"

using namespace arbook;

namespace {

// clang-format off
EM_JS(char*, webPageParameter, (const char* name), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

EM_JS(int, webViewportSize, (int* width, int* height), {
    HEAP32[width >> 2] = Math.round(window.innerWidth);
    HEAP32[height >> 2] = Math.round(window.innerHeight);
    return 1;
});

EM_JS(void, webShowError, (const char* text), {
    if (Module.arbookShowError) Module.arbookShowError(UTF8ToString(text));
});

// Figures of the running app for the page and its benchmark (Module.arbookStats): frames run, the
// page's clock at the end of the first, and each camera picture's analysis time.
EM_JS(void, webReportFrame, (double frame, const double* analysis, int count), {
    const s = Module.arbookStats = Module.arbookStats || {frames: 0, firstFrameMs: 0, analysisMs: []};
    s.frames = frame;
    if (frame === 1) s.firstFrameMs = performance.now();
    for (let i = 0; i < count; i++) s.analysisMs.push(HEAPF64[(analysis >> 3) + i] * 1000);
});
// clang-format on

std::string pageParameter(const char* name) {
    char* value = webPageParameter(name);
    if (!value) return {};
    std::string s(value);
    std::free(value);
    return s;
}

int fail(const std::string& message) {
    std::cerr << "error: " << message << "\n";
    webShowError(message.c_str());
    return 1;
}

}  // namespace

int main() {
    auto app = std::make_unique<App>();
    app->log().echoTo(&std::cout);
    std::vector<std::string> errors;
    auto book = Book::open("/book", errors);
    if (!book) {
        std::string all = "the book cannot be opened";
        for (const auto& e : errors) all += "\n" + e;
        return fail(all);
    }
    book->applySettings(app->settings());

    WebPlatformOptions options;
    webViewportSize(&options.width, &options.height);
    options.camera = pageParameter("camera") != "off";
    std::string error;
    if (!installWebPlatform(*app, options, error)) return fail(error);

    app->setSceneSource(std::make_unique<BookSceneSource>(*book));
    const std::string scene = pageParameter("scene");
    if (!app->loadScene(scene.empty() ? book->firstScene() : scene)) {
        return fail("the scene " + (scene.empty() ? book->firstScene() : scene) + " cannot be loaded (see the log)");
    }
    setProbedApp(app.get());
    BrowserFrameLoop::start(std::move(app), [](std::uint64_t frame, App& a) {
        std::vector<double> analysis;
        if (auto* camera = dynamic_cast<CameraTracker*>(a.services().find<Tracker>())) analysis = camera->takeAnalysisSeconds();
        webReportFrame(static_cast<double>(frame), analysis.data(), static_cast<int>(analysis.size()));
    });
    return 0;
}
