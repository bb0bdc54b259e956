#include "backends/sim/storage/SimStorage.h"

#include <memory>

#include "platform/App.h"

namespace arbook {

SimStorage installSimStorage(App& app, const std::filesystem::path& root, std::uint32_t seed) {
    Services& services = app.services();
    auto& preferences = static_cast<MemoryPreferenceStore&>(
        services.provide<PreferenceStore>(std::make_unique<MemoryPreferenceStore>()));
    auto& folders = static_cast<SimDataFolders&>(services.provide<DataFolders>(
        std::make_unique<SimDataFolders>(root / "StreamingAssets", root / "PersistentData")));
    auto& identity =
        static_cast<SimDeviceIdentity&>(services.provide<DeviceIdentity>(std::make_unique<SimDeviceIdentity>()));
    auto& urls =
        static_cast<RecordingUrlOpener&>(services.provide<UrlOpener>(std::make_unique<RecordingUrlOpener>(app.log())));
    auto& random = services.provide<Random>(std::make_unique<Random>(seed));

    // Looked up every frame rather than captured, so a test that replaces the folders later never
    // leaves this hook pointing at a destroyed service.
    app.addPhaseHook(FramePhase::Events, [&app](double) {
        if (auto* sim = dynamic_cast<SimDataFolders*>(app.services().find<DataFolders>())) sim->advanceFrame();
    });
    return {preferences, folders, identity, urls, random};
}

}  // namespace arbook
