#pragma once
// Where a media file is looked for: the kinds of location a video player (or audio clip) names.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FieldTraits.h"

namespace arbook {

class Settings;

enum class MediaLocation {
    StreamingAssets,  // inside the book folder (setting "book.dir"), the packaged files
    Absolute,         // an absolute path, taken as it is
    PersistentData,   // inside the persistent data folder (setting "data.folder")
};

// The file that `path` names at `location`, or nullopt with `error` saying why: an empty path, a
// relative path for Absolute, an absolute path or one climbing out of its folder ("../x") for the
// other two, or an unset folder setting for PersistentData. The file need not exist.
std::optional<std::filesystem::path> resolveMediaPath(const Settings& settings, MediaLocation location,
                                                      std::string_view path, std::string& error);

}  // namespace arbook

ARBOOK_ENUM(arbook::MediaLocation, {"StreamingAssets", "Absolute", "PersistentData"});
