/*
 * Turns the names a UI gives its files into disk paths, judging a book asset by the text of its
 * path alone.
 */
#include "backends/sdl/text/AssetFiles.h"

#include "platform/Settings.h"

namespace arbook {

std::optional<std::filesystem::path> bookAssetFile(const Settings& settings, const std::string& path) {
    if (path.empty()) return std::nullopt;
    // Normalising first leaves any climb at the front: "a/../b" becomes "b" and passes,
    // "a/../../b" becomes "../b" and is refused below.
    const std::filesystem::path rel = std::filesystem::path(path).lexically_normal();
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    return std::filesystem::path(settings.get("book.dir", ".")) / rel;
}

std::string uiFontSetting(const Settings& settings) {
    const std::string value = settings.get("ui.font");
    if (value.empty()) return {};
    if (std::filesystem::path(value).is_absolute()) return value;
    const auto file = bookAssetFile(settings, value);
    return file ? file->string() : std::string();
}

}  // namespace arbook
