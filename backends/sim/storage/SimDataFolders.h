#pragma once
// Data folders for tests and headless runs, on real folders given at construction (usually
// temporary ones), with the platform identity and data path settable so that tests can take the
// Android path.
//
// Packaged reads are deterministic: a read completes after a set number of frames (advanceFrame()),
// and the file is read at that moment on the calling thread. That costs a small read of a test file
// in the frame, in exchange for runs that come out the same every time.

#include <string>
#include <vector>

#include "platform/storage/DataFolders.h"

namespace arbook {

class SimDataFolders : public DataFolders {
public:
    // Both folders are used as given; missing ones are created.
    SimDataFolders(std::filesystem::path streamingAssets, std::filesystem::path persistentData);

    std::filesystem::path streamingAssetsFolder() const override { return streamingAssets_; }
    std::filesystem::path persistentDataFolder() const override { return persistentData_; }
    std::string dataPath() const override { return dataPath_; }
    PlatformKind platform() const override { return platform_; }
    FileRequest readPackaged(std::string_view relative) override;

    // The platform reported from now on (Other until set).
    void setPlatform(PlatformKind platform) { platform_ = platform; }
    // The data path reported from now on (the streaming-assets folder until set).
    void setDataPath(std::string path) { dataPath_ = std::move(path); }
    // Reads started from now on complete on the `frames`-th advanceFrame() after them (at least 1).
    void setReadFrames(int frames) { readFrames_ = frames < 1 ? 1 : frames; }

    // One frame: completes the reads that are due, oldest first. installSimStorage() calls it at the
    // start of every frame.
    void advanceFrame();
    // Reads started and not yet completed.
    std::size_t pendingReads() const { return pending_.size(); }
    // The relative path of every read started, in order (refused paths included).
    const std::vector<std::string>& readsStarted() const { return started_; }

private:
    struct Pending {
        FileRequest::Completer completer;
        std::filesystem::path path;
        int framesLeft;
    };

    std::filesystem::path streamingAssets_;
    std::filesystem::path persistentData_;
    std::string dataPath_;
    PlatformKind platform_ = PlatformKind::Other;
    int readFrames_ = 1;
    std::vector<Pending> pending_;
    std::vector<std::string> started_;
};

}  // namespace arbook
