#include "HeadlessPlatform.h"

#include <iostream>

#include "platform/physics/ColliderPointerBridge.h"

#include "backends/bullet/InstallBulletPhysics.h"
#if ARBOOK_WEB
#include "backends/sim/net/InProcessHttpClient.h"
#else
#include "backends/curl/CurlHttpClient.h"
#endif
#include "backends/desktop/DesktopStorage.h"
#include "backends/sdl/render/GltfAnimationSource.h"
#include "backends/sim/storage/SimDeviceIdentity.h"
#include "backends/sim/gui/SimGui.h"
#include "backends/sim/input/SimInput.h"
#include "backends/sim/media/SimMedia.h"
#include "backends/sim/tracker/SimTracker.h"
#include "backends/sim/storage/RecordingUrlOpener.h"
#include "platform/App.h"
#include "platform/storage/Random.h"

namespace arbook {

void installHeadlessPlatform(App& app, const HeadlessOptions& options) {
    Settings& s = app.settings();
    if (!options.dataDir.empty()) s.set("data.folder", options.dataDir.string());
    // Real storage (SQLite in the run's data folder), so what a run stores survives a restart of the
    // app; but a headless run opens no browser and draws from a seeded generator.
    DesktopStorage storage = installDesktopStorage(app, s.get("book.dir", "."));
    storage.folders.setPlatform(s.get("platform") == "android" ? PlatformKind::Android : PlatformKind::Other);
    // A fixed device id, so that scenarios can check requests whole (the stored id is random).
    if (const std::string id = s.get("device.id"); !id.empty())
        app.services().provide<DeviceIdentity>(std::make_unique<SimDeviceIdentity>(id));
    app.services().provide<UrlOpener>(std::make_unique<RecordingUrlOpener>(app.log()));
    app.services().provide<Random>(
        std::make_unique<Random>(static_cast<std::uint32_t>(s.getNumber("random.seed", 5489))));
#if ARBOOK_WEB
    // The browser build opens no socket: the web services a headless run talks to are served in
    // this process (the scenario runner's `serve`).
    installInProcessHttp(app);
#else
    installCurlHttp(app);
#endif
    installBulletPhysics(app);
    // Model files' own animations play as clips with or without a window: the glTF reader needs none.
    GltfAnimationSource::install(app);
    if (options.simDevices) installSimDevices(app);
}

void installSimDevices(App& app) {
    installSimMedia(app);
    installScriptedTracker(app);
    installSimInput(app);
    // After the touch feed, so that pointer samples made from it reach the UI in the same frame.
    ColliderPointerBridge::install(app);
    installSimGui(app);
}

bool settleVirtualFrame(App& app) {
    std::string still;
    if (app.workInFlight().settle(std::chrono::seconds(60), &still)) return true;
    std::cerr << "error: work still in flight a minute after frame " << app.frameCount() << " (" << still << ")\n";
    return false;
}

std::optional<Book> openBookForRun(App& app, const std::filesystem::path& dir, bool simDevices) {
    std::vector<std::string> errors;
    auto book = Book::open(dir, errors);
    if (!book) {
        for (const auto& e : errors) std::cerr << "error: " << e << "\n";
        return std::nullopt;
    }
    app.log().echoTo(&std::cout);
    book->applySettings(app.settings());
    HeadlessOptions options;
    options.simDevices = simDevices;
    installHeadlessPlatform(app, options);
    return book;
}

}  // namespace arbook
