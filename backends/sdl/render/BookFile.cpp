/*
 * Turns the book's relative paths into file-system paths under the folder that the settings name.
 */
#include "backends/sdl/render/BookFile.h"

#include "platform/Book.h"
#include "platform/Settings.h"

namespace arbook {

std::filesystem::path bookFolder(const Settings& settings) {
    const std::string dir = settings.get("book.dir");
    return dir.empty() ? std::filesystem::current_path() : std::filesystem::path(dir);
}

std::optional<std::filesystem::path> bookFile(const Settings& settings, const std::string& relative, std::string& error) {
    // The check comes before the join, since operator/ lets an absolute `relative` replace the
    // folder.
    if (!isContainedPath(relative)) {
        error = "\"" + relative + "\" is not a path inside the book";
        return std::nullopt;
    }
    return bookFolder(settings) / relative;
}

}  // namespace arbook
