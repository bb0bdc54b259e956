/*
 * Builds the storage services for one book, registers each with the app and returns references to
 * them. The persistent path is settled first, because the preferences and the device id are files
 * inside it. Frame hooks then do the recurring work, finding their service afresh each time.
 */
#include "backends/desktop/DesktopStorage.h"

#include <cstdlib>
#include <memory>

#include "platform/App.h"

namespace arbook {

DesktopStorage installDesktopStorage(App& app, const std::filesystem::path& bookFolder) {
    // For "books/demo/" with XDG_DATA_HOME=/data and no "data.folder" setting, this gives
    // /data/arbook/demo.
    const std::filesystem::path persistent = DesktopDataFolders::persistentFolderFor(
        DesktopDataFolders::bookNameOf(bookFolder), app.settings(), [](const char* name) { return std::getenv(name); });
    Services& services = app.services();

    // Must come before the preference store and the device identity: this constructor creates the
    // folder their files go in. A failure is logged and installation carries on.
    auto& folders = static_cast<DesktopDataFolders&>(
        services.provide<DataFolders>(std::make_unique<DesktopDataFolders>(bookFolder, persistent)));
    folders.reportTo(app.workInFlight());
    if (folders.persistentFolderReady()) {
        app.log().info("storage: persistent data folder " + persistent.string());
    } else {
        app.log().error("storage: cannot create the persistent data folder " + persistent.string());
    }
    auto& preferences = static_cast<SqlitePreferenceStore&>(services.provide<PreferenceStore>(
        std::make_unique<SqlitePreferenceStore>(persistent / "preferences.sqlite3", app.log())));
    auto& identity = static_cast<FileDeviceIdentity&>(
        services.provide<DeviceIdentity>(std::make_unique<FileDeviceIdentity>(persistent / "device-id", app.log())));
    auto& urls =
        static_cast<DesktopUrlOpener&>(services.provide<UrlOpener>(std::make_unique<DesktopUrlOpener>(app.log())));
    std::random_device entropy;
    auto& random = services.provide<Random>(std::make_unique<Random>(static_cast<std::uint32_t>(entropy())));

    // Looked up every frame, so a later replacement of the opener never leaves a dangling hook.
    app.addPhaseHook(FramePhase::Cleanup, [&app](double) {
        // The cast gives null when there is no opener or it is of another type, and the hook then
        // does nothing.
        if (auto* opener = dynamic_cast<DesktopUrlOpener*>(app.services().find<UrlOpener>())) opener->reapChildren();
    });
#if ARBOOK_SINGLE_THREADED
    // Without threads the packaged reads asked for in a frame are done at its end.
    app.addPhaseHook(FramePhase::Cleanup, [&app](double) {
        if (auto* f = dynamic_cast<DesktopDataFolders*>(app.services().find<DataFolders>())) f->moveOn();
    });
#endif
    // The services own these objects, so the references hold only while those services stay in
    // place.
    return {preferences, folders, identity, urls, random};
}

}  // namespace arbook
