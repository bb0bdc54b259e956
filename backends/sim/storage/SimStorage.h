#pragma once
// Installs the headless storage services into an app: an in-memory preference store, data folders
// on real folders under a root, a fixed device id, a recording URL opener and a seeded generator.

#include <cstdint>
#include <filesystem>

#include "backends/sim/storage/MemoryPreferenceStore.h"
#include "backends/sim/storage/RecordingUrlOpener.h"
#include "backends/sim/storage/SimDataFolders.h"
#include "backends/sim/storage/SimDeviceIdentity.h"
#include "platform/storage/Random.h"

namespace arbook {

class App;

// The services installed, for tests that set them up or look at them.
struct SimStorage {
    MemoryPreferenceStore& preferences;
    SimDataFolders& folders;
    SimDeviceIdentity& identity;
    RecordingUrlOpener& urls;
    Random& random;
};

// Provides PreferenceStore, DataFolders, DeviceIdentity, UrlOpener and Random. The streaming-assets
// folder is root/"StreamingAssets", the persistent data folder root/"PersistentData" (both created).
// Adds a hook at the start of every frame that completes the packaged reads that are due. Call once
// per app.
SimStorage installSimStorage(App& app, const std::filesystem::path& root, std::uint32_t seed = 5489u);

}  // namespace arbook
