#pragma once
// Where the files a UI names lie on disk: book assets are paths inside the book's folder (setting
// "book.dir"); a path that is absolute or climbs out of the book is refused, whoever set it.

#include <filesystem>
#include <optional>
#include <string>

namespace arbook {

class Settings;

// The file of book asset `path`, or nullopt when it is empty, absolute, or leaves the book's folder.
std::optional<std::filesystem::path> bookAssetFile(const Settings& settings, const std::string& path);

// The font the setting "ui.font" names: an absolute file as it is (the machine's own fonts), a
// relative one as a book asset. Empty when the setting is not given or is refused.
std::string uiFontSetting(const Settings& settings);

}  // namespace arbook
