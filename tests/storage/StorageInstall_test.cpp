// Installing the storage services into an app, headless and desktop.
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "backends/desktop/DesktopStorage.h"
#include "backends/sim/storage/SimStorage.h"
#include "platform/App.h"

using namespace arbook;
using arbook::test::TempFolder;
using arbook::test::writeText;

// Each install function fills an App with a set of storage services and returns a struct that
// names the same objects. Tests reach a service either through that struct or through
// app.service<T>(), and a change made one way is seen the other way. Where the struct is discarded
// the app goes on working, so callers need not keep it. Work spread over frames is driven by
// app.tick(), and a restart is played by destroying one App and installing into another on the
// same folders.
TEST(SimStorageInstall, ProvidesEveryServiceOnFoldersUnderTheRoot) {
    TempFolder root;
    App app;
    SimStorage storage = installSimStorage(app, root.path(), 42);
    // Addresses are compared, not values: a second, equal object behind the app would fail here.
    EXPECT_EQ(&app.service<PreferenceStore>(), &storage.preferences);
    EXPECT_EQ(&app.service<DataFolders>(), &storage.folders);
    EXPECT_EQ(&app.service<DeviceIdentity>(), &storage.identity);
    EXPECT_EQ(&app.service<UrlOpener>(), &storage.urls);
    EXPECT_EQ(&app.service<Random>(), &storage.random);
    EXPECT_EQ(storage.folders.streamingAssetsFolder(), root / "StreamingAssets");
    EXPECT_EQ(storage.folders.persistentDataFolder(), root / "PersistentData");
    // TempFolder makes only the root, so the install itself must have created both folders.
    EXPECT_TRUE(std::filesystem::is_directory(root / "StreamingAssets"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "PersistentData"));
    EXPECT_FALSE(storage.folders.isAndroid());
    storage.folders.setPlatform(PlatformKind::Android);
    storage.folders.setDataPath("/data/app/main.1.book.obb");
    EXPECT_TRUE(app.service<DataFolders>().isAndroid());
    EXPECT_NE(app.service<DataFolders>().dataPath().find(".obb"), std::string::npos);
    // The third install argument is the seed. The first draws match only while the install draws
    // nothing from the generator itself.
    Random same(42);
    EXPECT_EQ(storage.random.uniformInt(0, 1000000), same.uniformInt(0, 1000000));
}

TEST(SimStorageInstall, ReplacingTheFoldersLeavesTheFrameHookSafe) {
    TempFolder root;
    App app;
    installSimStorage(app, root.path());
    // The app takes ownership of the replacement. It arrives after the install, so whatever the
    // install set up to run each frame has to cope with the change.
    app.services().provide<DataFolders>(std::make_unique<SimDataFolders>(root / "a", root / "b"));
    // The cast is valid because the object provided just above is a SimDataFolders.
    auto& replaced = static_cast<SimDataFolders&>(app.service<DataFolders>());
    writeText(root / "a/f.txt", "x");
    FileRequest request = replaced.readPackaged("f.txt");
    // The request was made on the replacement, and a single frame has to be enough to finish it.
    app.tick(1.0 / 60);
    EXPECT_TRUE(request.done());
}

TEST(DesktopStorageInstall, ARestartSeesTheSamePreferencesAndDeviceId) {
    TempFolder root;
    writeText(root / "book/QCAR/Book.xml", "<xml/>");
    std::string deviceId;
    {
        App app;
        // Must be set before the install, which takes the persistent folder from it.
        app.settings().set("data.folder", (root / "data").string());
        DesktopStorage storage = installDesktopStorage(app, root / "book");
        EXPECT_EQ(storage.folders.persistentDataFolder(), root / "data");
        EXPECT_EQ(storage.folders.streamingAssetsFolder(), root / "book");
        EXPECT_TRUE(storage.preferences.durable());
        EXPECT_TRUE(storage.identity.stored());
        deviceId = app.service<DeviceIdentity>().deviceId();
        EXPECT_TRUE(app.service<PreferenceStore>().setString("Poll", "true"));
        app.tick(1.0 / 60);
        EXPECT_FALSE(app.log().contains("storage", LogLevel::Error));
    }
    // Checked after the inner scope, so both files outlive the app that wrote them.
    EXPECT_TRUE(std::filesystem::exists(root / "data/preferences.sqlite3"));
    EXPECT_TRUE(std::filesystem::exists(root / "data/device-id"));
    App app;
    // A new App does not inherit settings from the first one. Without this line the install would
    // not be pointed at the same data folder.
    app.settings().set("data.folder", (root / "data").string());
    installDesktopStorage(app, root / "book");
    EXPECT_EQ(app.service<PreferenceStore>().getString("Poll"), "true");
    EXPECT_EQ(app.service<DeviceIdentity>().deviceId(), deviceId);
    EXPECT_FALSE(app.service<DataFolders>().isAndroid());
}
