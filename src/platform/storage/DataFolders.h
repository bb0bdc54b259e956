#pragma once
// The app's two file folders and the platform's identity.
//
// The streaming-assets folder holds the book's packaged files. On Android they lie inside the
// installed archive, which plain file access cannot open, so they are read only through
// readPackaged(), in the background. The persistent data folder holds the app's own files across
// runs (the copied tracker data); it is plain files on every platform.
//
// Every relative path here comes from outside input and is placed inside its folder by
// resolveInside(): absolute paths and paths that climb out are refused with a clear error.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileRequest.h"
#include "platform/storage/RelativePath.h"

namespace arbook {

enum class PlatformKind { Android, Other };

// "Android" or "Other", for log lines.
std::string_view platformName(PlatformKind kind);

class DataFolders {
public:
    virtual ~DataFolders() = default;

    // The folder of the book's packaged files.
    virtual std::filesystem::path streamingAssetsFolder() const = 0;
    // The folder of the app's own files, kept across runs.
    virtual std::filesystem::path persistentDataFolder() const = 0;
    // Where the platform says the packaged data lies (on Android, an expansion file when the app runs
    // from one, whose path then contains ".obb").
    virtual std::string dataPath() const = 0;
    // The platform the app runs on.
    virtual PlatformKind platform() const = 0;
    bool isAndroid() const { return platform() == PlatformKind::Android; }

    // Starts reading streamingAssetsFolder()/relative in the background; poll the request once per
    // frame. A refused path gives a request that has already failed with the reason.
    virtual FileRequest readPackaged(std::string_view relative) = 0;

    // persistentDataFolder()/relative, or the reason the path is refused.
    ResolvedPath persistentPath(std::string_view relative) const;
    // True if persistentDataFolder()/relative is an existing regular file; false for a refused path.
    // A temporary left by a cut-short write is a different file and never counts.
    bool persistentFileExists(std::string_view relative) const;
    // Writes `bytes` as the whole of persistentDataFolder()/relative, creating missing folders,
    // through writeFileAtomically: a write cut short leaves the old file (or none), never a
    // truncated one. Blocks until the bytes are on the disk.
    FileResult writePersistent(std::string_view relative, std::span<const std::uint8_t> bytes);
};

}  // namespace arbook
