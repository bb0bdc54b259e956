#pragma once
// Data folders of a desktop run: the book folder is the streaming-assets folder, the persistent data
// folder is $XDG_DATA_HOME/arbook/<book name> (~/.local/share/arbook/<book name> when that is not
// set), unless the setting "data.folder" names another. Packaged files are read on a background
// thread and polled per frame.

#include <functional>

#include "backends/desktop/BackgroundFileReader.h"
#include "platform/Settings.h"
#include "platform/storage/DataFolders.h"

namespace arbook {

class DesktopDataFolders : public DataFolders {
public:
    // Looks up an environment variable (nullptr when unset); replaced in tests.
    using Environment = std::function<const char*(const char*)>;

    // `bookFolder` holds the packaged files; `persistentData` is created if missing.
    DesktopDataFolders(std::filesystem::path bookFolder, std::filesystem::path persistentData);

    // The book's name for its data folder: the last part of its folder's path ("demo" for
    // "books/demo/"), or "book" when the path has no usable last part.
    static std::string bookNameOf(const std::filesystem::path& bookFolder);
    // The persistent data folder of the book `bookName`: the setting "data.folder" when set, else
    // $XDG_DATA_HOME/arbook/<bookName> when XDG_DATA_HOME is an absolute path, else
    // $HOME/.local/share/arbook/<bookName> (the home folder from the user database when HOME is not
    // an absolute path). `bookName` must be one path part (see bookNameOf).
    static std::filesystem::path persistentFolderFor(std::string_view bookName, const Settings& settings,
                                                     const Environment& environment);
    // The app's own data folder, which holds each book's folder: $XDG_DATA_HOME/arbook when
    // XDG_DATA_HOME is an absolute path, else $HOME/.local/share/arbook (as above).
    static std::filesystem::path appDataFolder(const Environment& environment);
    // The folder of the saved camera calibrations, one file per camera: "cameras" in the app's data
    // folder.
    static std::filesystem::path cameraCalibrationFolder(const Environment& environment);

    std::filesystem::path streamingAssetsFolder() const override { return bookFolder_; }
    std::filesystem::path persistentDataFolder() const override { return persistentData_; }
    std::string dataPath() const override { return bookFolder_.string(); }
    PlatformKind platform() const override { return platform_; }
    FileRequest readPackaged(std::string_view relative) override;

    // The platform reported from now on (Other until set), for trying the Android start-up path.
    void setPlatform(PlatformKind platform) { platform_ = platform; }
    // False when the persistent data folder could not be created (writes will then fail).
    bool persistentFolderReady() const { return persistentReady_; }
    // Reports the packaged reads in flight to `work` (see BackgroundFileReader::reportTo).
    void reportTo(WorkInFlight& work) { reader_.reportTo(work); }
    // Reads the queued packaged files now where there are no threads (BackgroundFileReader::moveOn).
    void moveOn() { reader_.moveOn(); }

private:
    std::filesystem::path bookFolder_;
    std::filesystem::path persistentData_;
    PlatformKind platform_ = PlatformKind::Other;
    bool persistentReady_ = false;
    BackgroundFileReader reader_;
};

}  // namespace arbook
