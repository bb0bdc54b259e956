#include "Commands.h"

#include <iostream>

#include <chrono>
#include <thread>

#include "DesktopRun.h"
#include "HeadlessPlatform.h"
#include "backends/opencv/CameraInput.h"
#include "backends/sim/tracker/SimTracker.h"
#include "backends/sim/ui/RecordingUiPainter.h"
#include "platform/Registry.h"
#include "platform/SceneLoader.h"
#include "platform/Screen.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

int checkBook(const std::filesystem::path& dir) {
    std::vector<std::string> errors;
    auto book = Book::open(dir, errors);
    if (!book) {
        for (const auto& e : errors) std::cout << "error: " << e << "\n";
        return 1;
    }
    std::size_t errorCount = 0, warningCount = 0;
    for (const auto& [name, file] : book->scenes()) {
        App app;
        book->applySettings(app.settings());
        SceneProblems problems;
        SceneLoader::stageFile(app, *book, file, problems);
        for (const auto& e : problems.errors) std::cout << "error: " << e << "\n";
        for (const auto& w : problems.warnings) std::cout << "warning: " << w << "\n";
        errorCount += problems.errors.size();
        warningCount += problems.warnings.size();
    }
    std::cout << book->name() << ": " << book->scenes().size() << " scene(s), " << errorCount << " error(s), "
              << warningCount << " warning(s)\n";
    return errorCount ? 1 : 0;
}

int listTypes(bool json) {
    const auto types = Registry::instance().all();
    if (json) {
        Json all = Json::array();
        for (const TypeInfo* t : types) {
            Json o = Json::object();
            o["name"] = t->name;
            if (!t->baseName.empty()) o["base"] = t->baseName;
            o["fields"] = Json::array();
            for (const auto& f : t->fields) {
                Json fj = {{"name", f.name}, {"type", f.type}};
                if (f.readOnly) fj["readOnly"] = true;
                o["fields"].push_back(std::move(fj));
            }
            o["operations"] = Json::array();
            for (const auto& op : t->operations) o["operations"].push_back({{"name", op.name}, {"args", op.args}});
            if (!t->statics.empty()) {
                o["statics"] = Json::array();
                for (const auto& s : t->statics) o["statics"].push_back({{"name", s.name}, {"type", s.type}});
            }
            all.push_back(std::move(o));
        }
        std::cout << all.dump(2) << "\n";
        return 0;
    }
    for (const TypeInfo* t : types) {
        std::cout << t->name << (t->baseName.empty() ? "" : " : " + t->baseName) << (t->abstract ? " (abstract)" : "")
                  << "\n";
        for (const auto& f : t->fields)
            std::cout << (f.readOnly ? "  state " : "  field ") << f.name << ": " << f.type << "\n";
        for (const auto& op : t->operations) {
            std::cout << "  op    " << op.name << "(";
            for (std::size_t i = 0; i < op.args.size(); ++i) std::cout << (i ? ", " : "") << op.args[i];
            std::cout << ")\n";
        }
        for (const auto& s : t->statics) std::cout << "  static " << s.name << ": " << s.type << "\n";
    }
    return 0;
}

int playScenario(const std::filesystem::path& scenario, const PlayOptions& options) {
    ScenarioRunner runner(std::cout);
    if (!options.dataDir.empty()) runner.useDataDir(std::filesystem::absolute(options.dataDir));
    for (const auto& [key, value] : options.settings) runner.settings().set(key, value);
    runner.installPlatform = [](ScenarioRunner& r, App& app) {
        installHeadlessPlatform(app, HeadlessOptions{r.dataDir()});
        // What the UI draws, kept each frame as the desktop's painter would draw it, for checks.
        installRecordingUiPainter(app);
    };
    return runner.runFile(scenario);
}

bool installRunTracker(App& app, const RunOptions& options, bool virtualClock, std::string& error) {
    if (options.camera.empty()) {
        installScriptedTracker(app);
        return true;
    }
    CameraInputOptions input;
    // A video file under the virtual clock: every run tracks the same frames the same way. A camera
    // runs on the wall clock and is never waited for.
    input.lockstep = virtualClock && !namesCamera(options.camera);
    input.loopVideo = !options.once;
    return installCameraInput(app, options.camera, input, error) != nullptr;
}

bool cameraRunEnded(App& app, const RunOptions& options) {
    if (!options.once) return false;
    const auto* input = dynamic_cast<const CameraInput*>(app.services().find<CameraFeed>());
    return input && input->finished();
}

int runBook(const RunOptions& options) {
    if (wantsDesktop(options)) return runDesktop(options);
    App app;
    auto book = openBookForRun(app, options.book);
    if (!book) return 1;
    std::string error;
    if (!installRunTracker(app, options, true, error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    // Headless, a window size asked for is the size of the screen the book runs on.
    if (options.windowWidth > 0 && options.windowHeight > 0) Screen::of(app).setSize(options.windowWidth, options.windowHeight);
    app.setSceneSource(std::make_unique<BookSceneSource>(*book));
    if (!app.loadScene(options.scene.empty() ? book->firstScene() : options.scene)) return 1;
    // A live camera delivers in real time: its frames are paced by the wall clock, not run flat out.
    const bool realTime = !options.camera.empty() && namesCamera(options.camera);
    // Otherwise the run is on the virtual clock and waits for the platform's work after every frame.
    if (!realTime && !settleVirtualFrame(app)) return 1;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < options.frames && !cameraRunEnded(app, options); ++i) {
        if (realTime) std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000LL / 60));
        app.tick(1.0 / 60);
        if (!realTime && !settleVirtualFrame(app)) return 1;
    }
    return 0;
}

}  // namespace arbook
