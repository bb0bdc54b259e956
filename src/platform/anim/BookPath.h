#pragma once
// Where a book-relative asset path ("anim/intro.json") lives on disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace arbook {

class Settings;

// The file of `relative` inside the book folder (setting "book.dir"; the working directory when it is
// unset). Absolute paths and paths that climb out of the book ("../x") are refused: nullopt, with
// `error` saying why. The file need not exist.
std::optional<std::filesystem::path> resolveBookPath(const Settings& settings, std::string_view relative,
                                                     std::string& error);

}  // namespace arbook
