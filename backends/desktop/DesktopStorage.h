#pragma once
// Installs the desktop storage services into an app: preferences in SQLite, the book's data
// folders, the device id file, the browser opener and a generator seeded from the system.

#include <filesystem>

#include "backends/desktop/DesktopDataFolders.h"
#include "backends/desktop/DesktopUrlOpener.h"
#include "backends/desktop/FileDeviceIdentity.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/storage/Random.h"

namespace arbook {

class App;

// The services installed, for callers that look at them.
struct DesktopStorage {
    SqlitePreferenceStore& preferences;
    DesktopDataFolders& folders;
    FileDeviceIdentity& identity;
    DesktopUrlOpener& urls;
    Random& random;
};

// Provides PreferenceStore, DataFolders, DeviceIdentity, UrlOpener and Random for the book in
// `bookFolder`. The persistent data folder follows DesktopDataFolders::persistentFolderFor with the
// app's settings and the process environment; it holds "preferences.sqlite3" and "device-id". Adds a
// hook at the end of every frame that collects exited browser openers. Call once per app.
DesktopStorage installDesktopStorage(App& app, const std::filesystem::path& bookFolder);

}  // namespace arbook
