/*
 * Takes the app out of its first scene: onCreate reads the file list, onStart logs it, and
 * onUpdate either starts the copy routine or calls StartApp directly. CheckSetUp copies the files
 * in turn and also ends in StartApp, so both ways meet there. The flags obbisok and loading keep
 * onUpdate, which runs every frame, from starting the same work again.
 */
#include "shell/AndroidSplitLoadFirstScene.h"

#include <optional>

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/SceneManager.h"

namespace arbook {

ARBOOK_REGISTER(AndroidSplitLoadFirstScene) {
    type.about("the start-up component of the app's first scene");
    type.field("nextScene", &AndroidSplitLoadFirstScene::nextScene,
               "the scene to go to when the user has not registered; replaced by \"Scene_Logo\" when the "
               "user has")
        .op("StartApp", &AndroidSplitLoadFirstScene::StartApp,
            "chooses the first scene and changes to it through \"Loading\"")
        .state(
            "obbisok", [](const AndroidSplitLoadFirstScene& c) { return c.copyStarted(); },
            "the copy of the tracker files to the data folder has been started")
        .state(
            "loading", [](const AndroidSplitLoadFirstScene& c) { return c.sceneChangeStarted(); },
            "the change to the next scene has been started")
        .state(
            "paths", [](const AndroidSplitLoadFirstScene& c) { return c.filesToCopy(); },
            "the files still to copy: the entries of the setting \"tracker.files\"");
}

// For example, " a.xml, ,b.dat " gives "a.xml" and "b.dat", and an empty text gives an empty list.
std::vector<std::string> AndroidSplitLoadFirstScene::splitList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find(',', begin);
        if (end == std::string::npos) end = text.size();
        const std::size_t first = text.find_first_not_of(" \t", begin);
        // The search for a non-blank does not stop at the comma, so for a blank entry it lands at
        // or beyond `end`; the comparison drops that entry.
        if (first != std::string::npos && first < end) {
            // Since first is below end here, end is at least 1 and end - 1 cannot wrap around.
            const std::size_t last = text.find_last_not_of(" \t", end - 1);
            out.push_back(text.substr(first, last - first + 1));
        }
        begin = end + 1;
    }
    return out;
}

void AndroidSplitLoadFirstScene::onCreate() { paths = splitList(app().settings().get("tracker.files")); }

void AndroidSplitLoadFirstScene::onStart() {
    for (const auto& path : paths) log().error(path);
    warnAboutMissingHosts();
}

// Gathers the keys first so that one line names them all: "services.host, viewcounter.host" when
// both are empty.
void AndroidSplitLoadFirstScene::warnAboutMissingHosts() {
    std::string missing;
    for (const char* key : {"services.host", "viewcounter.host"}) {
        if (!app().settings().get(key).empty()) continue;
        missing += missing.empty() ? key : std::string(", ") + key;
    }
    if (missing.empty()) return;
    log().warning("no web service host configured (" + missing +
                  "): likes, registration and view counts will fail until the book's settings name one");
}

// Without a DataFolders service this is false, so the app starts at once and copies nothing.
bool AndroidSplitLoadFirstScene::runsFromExpansionFile() const {
    const auto* folders = app().services().find<DataFolders>();
    return folders && folders->isAndroid() && folders->dataPath().find(".obb") != std::string::npos;
}

void AndroidSplitLoadFirstScene::onUpdate() {
    if (runsFromExpansionFile()) {
        if (!obbisok) {
            // Set before the routine starts, since the copy spans many frames and each of them
            // comes through here again.
            obbisok = true;
            startRoutine(CheckSetUp());
        }
        return;
    }
    // Other platforms, and an Android install whose data is not in an expansion file (nothing to
    // copy out of an archive then), start at once; `loading` keeps it to one start.
    if (!loading) StartApp();
}

// There is no guard against a second call in here; onUpdate checks `loading` before calling.
void AndroidSplitLoadFirstScene::StartApp() {
    const auto* prefs = app().services().find<PreferenceStore>();
    // Only the presence of the key counts, not its value; without a preference store the user is
    // treated as not registered.
    if (prefs && prefs->has("Poll")) nextScene = kLogoScene;
    loading = true;
    // The destination is stored before the Loading scene is requested, because the request itself
    // names only that scene.
    SceneManager::sceneName = nextScene;
    app().requestScene(SceneManager::kLoadingScene);
}

Routine AndroidSplitLoadFirstScene::CheckSetUp() {
    // The routine works on its own copy of the list, so a change to `paths` while it is suspended
    // cannot disturb the loop.
    const std::vector<std::string> files = paths;
    // A file that fails is logged and its routine simply ends, so the remaining files are still
    // tried and StartApp is reached even if none could be copied.
    for (const auto& file : files) co_await PullStreamingAssetFromObb(file);
    co_await seconds(kSettleSeconds);
    StartApp();
}

// The path is taken by value because the coroutine outlives the call expression; a reference could
// dangle after the first suspension.
Routine AndroidSplitLoadFirstScene::PullStreamingAssetFromObb(std::string sapath) {
    auto* folders = app().services().find<DataFolders>();
    if (!folders) {
        log().error("AndroidSplitLoadFirstScene on " + node().path() + ": no data folders; " + sapath + " not copied");
        co_return;
    }
    // The list comes from the book's settings: a path that is absolute or climbs out of its folder
    // could name any file of the device, so it is refused rather than read or written.
    const ResolvedPath target = folders->persistentPath(sapath);
    if (!target.ok()) {
        log().error("AndroidSplitLoadFirstScene: refused tracker file \"" + sapath + "\": " + target.error);
        co_return;
    }
    // A file that is already there is kept as it is, without comparing contents; the skip still
    // takes one frame.
    if (folders->persistentFileExists(sapath) && !replacefiles) {
        co_await nextFrame();
        co_return;
    }
    // Used only in the error message below; the read itself goes by the relative path.
    const std::string source = (folders->streamingAssetsFolder() / sapath).string();
    std::optional<FileRequest> read = folders->readPackaged(sapath);
    // The lambda may hold `read` by reference because the variable lives in the coroutine's frame
    // while it is suspended.
    co_await until([&read] { return read->done(); });
    if (read->failed()) {
        log().error("Error unpacking:" + read->error() + " path: " + source);
        co_return;
    }
    log().info("Extracting " + sapath + " to Persistant Data");
    // Written through a temporary beside the target and renamed over it, so an app killed mid-write
    // leaves no truncated file that later starts would take as already copied.
    const FileResult written = folders->writePersistent(sapath, read->bytes());
    if (!written.ok()) log().error("AndroidSplitLoadFirstScene: cannot write " + sapath + ": " + written.error);
    // Lets go of the request and the bytes it holds before suspending, so they are not kept
    // through the extra frame.
    read.reset();
    co_await nextFrame();
}

}  // namespace arbook
