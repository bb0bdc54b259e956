#include "Commands.h"

#include <cstdlib>
#include <iostream>

#include <chrono>
#include <thread>

#include "DesktopRun.h"
#include "ExitCodes.h"
#include "HeadlessPlatform.h"
#include "check/BookCheck.h"
#include "check/DesktopAssetProbe.h"
#include "backends/desktop/DesktopDataFolders.h"
#include "backends/opencv/CameraInput.h"
#include "backends/sim/tracker/SimTracker.h"
#include "backends/sim/ui/RecordingUiPainter.h"
#include "platform/Registry.h"
#include "platform/SceneLoader.h"
#include "platform/Screen.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

int checkBook(const std::filesystem::path& dir) {
    DesktopAssetProbe probe;
    return checkBook(dir, probe, std::cout, std::cerr);
}

namespace {

// Each field's value in a component made afresh, as scene data writes it; null for abstract types
// (their fields show their defaults under the types derived from them).
std::vector<Json> fieldDefaults(const TypeInfo& t) {
    std::vector<Json> out(t.fields.size());
    if (!t.make) return out;
    auto fresh = t.make(ObjectStore::shared());
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
        if (!t.fields[i].readOnly) out[i] = t.fields[i].save(t.fields[i].self(*fresh));
    }
    return out;
}

std::string withDescription(const std::string& text, const std::string& description) {
    return description.empty() ? text : text + "  -- " + description;
}

}  // namespace

int listTypes(bool json) {
    auto types = Registry::instance().all();
    types.push_back(&Registry::instance().nodeType());
    if (json) {
        Json all = Json::array();
        for (const TypeInfo* t : types) {
            const auto defaults = fieldDefaults(*t);
            Json o = Json::object();
            o["name"] = t->name;
            if (!t->baseName.empty()) o["base"] = t->baseName;
            if (t->abstract) o["abstract"] = true;
            o["description"] = t->description;
            o["fields"] = Json::array();
            for (std::size_t i = 0; i < t->fields.size(); ++i) {
                const auto& f = t->fields[i];
                Json fj = {{"name", f.name}, {"type", f.type}, {"description", f.description}};
                if (f.readOnly) fj["readOnly"] = true;
                else if (t->make) fj["default"] = defaults[i];
                if (std::find(t->required.begin(), t->required.end(), f.name) != t->required.end()) fj["required"] = true;
                o["fields"].push_back(std::move(fj));
            }
            o["operations"] = Json::array();
            for (const auto& op : t->operations) {
                o["operations"].push_back(
                    {{"name", op.name}, {"args", op.args}, {"argNames", op.argNames}, {"description", op.description}});
            }
            if (!t->statics.empty()) {
                o["statics"] = Json::array();
                for (const auto& s : t->statics)
                    o["statics"].push_back({{"name", s.name}, {"type", s.type}, {"description", s.description}});
            }
            if (!t->sceneNeeds.empty()) {
                o["needsInScene"] = Json::array();
                for (const auto& n : t->sceneNeeds) o["needsInScene"].push_back({{"type", n.type}, {"why", n.why}});
            }
            all.push_back(std::move(o));
        }
        std::cout << all.dump(2) << "\n";
        return 0;
    }
    for (const TypeInfo* t : types) {
        const auto defaults = fieldDefaults(*t);
        std::cout << withDescription(t->name + (t->baseName.empty() ? "" : " : " + t->baseName) +
                                         (t->abstract ? " (abstract)" : ""),
                                     t->description)
                  << "\n";
        for (std::size_t i = 0; i < t->fields.size(); ++i) {
            const auto& f = t->fields[i];
            const bool required = std::find(t->required.begin(), t->required.end(), f.name) != t->required.end();
            std::string line = std::string(f.readOnly ? "  state " : "  field ") + f.name + ": " + f.type;
            if (!f.readOnly && t->make) line += " = " + defaults[i].dump();
            if (required) line += " (required)";
            std::cout << withDescription(line, f.description) << "\n";
        }
        for (const auto& op : t->operations) {
            std::string line = "  op    " + op.name + "(";
            for (std::size_t i = 0; i < op.args.size(); ++i)
                line += (i ? ", " : "") + op.args[i] + (i < op.argNames.size() && !op.argNames[i].empty() ? " " + op.argNames[i] : "");
            std::cout << withDescription(line + ")", op.description) << "\n";
        }
        for (const auto& s : t->statics) std::cout << withDescription("  static " + s.name + ": " + s.type, s.description) << "\n";
        for (const auto& n : t->sceneNeeds) std::cout << "  needs a " << n.type << " in its scene: " << n.why << "\n";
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
    // The runner tells a failed expectation (1) from a scenario that cannot run as written (2); both
    // are work that failed, exit 1, as every subcommand has it (ExitCodes.h). The message says which.
    return runner.runFile(scenario) == 0 ? kExitOk : kExitFailed;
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
    input.calibrationFolder = options.calibrationFolder.empty()
                                  ? DesktopDataFolders::cameraCalibrationFolder([](const char* name) { return std::getenv(name); })
                                  : options.calibrationFolder;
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
