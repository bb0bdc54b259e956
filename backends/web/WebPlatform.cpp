/*
 * Fills an App with the services it needs to run in a browser page. Storage goes in first, then
 * HTTP, physics and the glTF animation source, and only then the display, the one step whose
 * failure is checked. Video, audio, a tracker source, input and the GUI follow once a display
 * exists. The app's settings must be filled beforehand, because the book's name is read from them
 * to build storage keys.
 */
#include "backends/web/WebPlatform.h"

#include <random>

#include "backends/bullet/InstallBulletPhysics.h"
#include "backends/desktop/DesktopDataFolders.h"
#include "backends/keyvalue/ItemDeviceIdentity.h"
#include "backends/keyvalue/ItemPreferenceStore.h"
#include "backends/opencv/CameraInput.h"
#include "backends/sdl/DesktopDisplay.h"
#include "backends/sdl/GlGui.h"
#include "backends/sdl/SdlInput.h"
#include "backends/sdl/render/GltfAnimationSource.h"
#include "backends/sim/tracker/SimTracker.h"
#include "backends/web/BrowserCameraSource.h"
#include "backends/web/BrowserUrlOpener.h"
#include "backends/web/FetchHttpClient.h"
#include "backends/web/HtmlAudioBackend.h"
#include "backends/web/HtmlVideoBackend.h"
#include "backends/web/LocalStorageItems.h"
#include "platform/App.h"
#include "platform/physics/ColliderPointerBridge.h"
#include "platform/storage/Random.h"

namespace arbook {

namespace {

void installWebStorage(App& app, const WebPlatformOptions& options) {
    Services& services = app.services();
    // The downcast holds because the object handed over on this same statement is a
    // DesktopDataFolders.
    auto& folders = static_cast<DesktopDataFolders&>(services.provide<DataFolders>(
        std::make_unique<DesktopDataFolders>(options.bookFolder, options.dataFolder)));
    folders.reportTo(app.workInFlight());
    // Each book's preferences apart, as each has its own data folder on the desktop.
    const std::string prefix = "arbook." + app.settings().get("book.name", "book") + ".";
    // A book named "demo" gets the prefix "arbook.demo.pref."; books without a name all share
    // "arbook.book.pref.".
    services.provide<PreferenceStore>(
        std::make_unique<ItemPreferenceStore>(std::make_unique<LocalStorageItems>(), prefix + "pref.", app.log()));
    LocalStorageItems items;
    // The key carries no book name, unlike the preferences, so books served from one origin share
    // one device id.
    services.provide<DeviceIdentity>(std::make_unique<ItemDeviceIdentity>(items, "arbook.device-id", app.log()));
    services.provide<UrlOpener>(std::make_unique<BrowserUrlOpener>(app.log()));
    std::random_device entropy;
    // A single 32-bit draw is the whole seed.
    services.provide<Random>(std::make_unique<Random>(static_cast<std::uint32_t>(entropy())));
}

}  // namespace

DesktopDisplay* installWebPlatform(App& app, const WebPlatformOptions& options, std::string& error) {
    // Replaces any "data.folder" already in the settings, so that it agrees with the path given to
    // the data folders.
    app.settings().set("data.folder", options.dataFolder.string());
    installWebStorage(app, options);
    installFetchHttp(app);
    installBulletPhysics(app);
    GltfAnimationSource::install(app);

    WindowRequest request;
    request.width = options.width;
    request.height = options.height;
    // WebGL 2 is based on OpenGL ES 3.0, so an ES context is requested.
    request.es = true;
    DesktopDisplay* display = DesktopDisplay::install(app, true, error, request);
    // The services installed above stay in the app on this path; input below dereferences the
    // display.
    if (!display) return nullptr;

    app.services().provide<VideoBackend>(std::make_unique<HtmlVideoBackend>(app));
    app.services().provide<AudioBackend>(std::make_unique<HtmlAudioBackend>(app));
    if (options.camera) {
        // The browser's camera runs on the wall clock: nothing waits for the tracker.
        installCameraInput(app, std::make_unique<BrowserCameraSource>(app.log()), CameraInputOptions{});
    } else {
        installScriptedTracker(app);
    }
    installSdlInput(app, *display);
    // After the touch feed, so that pointer samples made from it reach the UI in the same frame.
    ColliderPointerBridge::install(app);
    installGlGui(app);
    return display;
}

}  // namespace arbook
