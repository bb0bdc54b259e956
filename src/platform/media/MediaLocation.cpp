/*
 * Turns a location kind and a path into a file path by working on the text alone, so a file that
 * does not exist still resolves.
 */
#include "platform/media/MediaLocation.h"

#include "platform/Settings.h"

namespace arbook {

std::optional<std::filesystem::path> resolveMediaPath(const Settings& settings, MediaLocation location,
                                                      std::string_view path, std::string& error) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        error = "no path given";
        return std::nullopt;
    }
    const fs::path p(path);
    if (location == MediaLocation::Absolute) {
        if (!p.is_absolute()) {
            error = "\"" + std::string(path) + "\" is not an absolute path";
            return std::nullopt;
        }
        return p.lexically_normal();
    }
    // A relative media path never leaves its folder, whatever the scene data says.
    const fs::path normal = p.lexically_normal();
    // Normalising moves any surviving ".." to the front, so testing the first component is enough:
    // "a/../x" becomes "x" and passes, "a/../../x" becomes "../x" and is refused.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory() || normal.empty() ||
        *normal.begin() == "..") {
        error = "\"" + std::string(path) + "\" is not a path inside its folder";
        return std::nullopt;
    }
    std::string folder;
    if (location == MediaLocation::StreamingAssets) {
        folder = settings.get("book.dir");
    } else {
        folder = settings.get("data.folder");
        if (folder.empty()) {
            error = "the persistent data folder is not known (setting \"data.folder\" is not set)";
            return std::nullopt;
        }
    }
    // An empty "book.dir" is not an error: the path stays relative and so depends on the process's
    // working directory.
    return folder.empty() ? normal : fs::path(folder) / normal;
}

}  // namespace arbook
