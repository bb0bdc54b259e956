#include "platform/anim/BookPath.h"

#include "platform/Settings.h"

namespace arbook {

std::optional<std::filesystem::path> resolveBookPath(const Settings& settings, std::string_view relative,
                                                     std::string& error) {
    namespace fs = std::filesystem;
    if (relative.empty()) {
        error = "empty path";
        return std::nullopt;
    }
    const fs::path p(relative);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        error = "\"" + std::string(relative) + "\" is not a path inside the book";
        return std::nullopt;
    }
    // Paths in asset files are outside input: one that leaves the book folder is refused, so an
    // asset can never make the app read files elsewhere.
    const fs::path normal = p.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        error = "\"" + std::string(relative) + "\" climbs out of the book";
        return std::nullopt;
    }
    const std::string dir = settings.get("book.dir");
    return dir.empty() ? normal : fs::path(dir) / normal;
}

}  // namespace arbook
