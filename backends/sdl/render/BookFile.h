#pragma once
// Where the renderer finds a file of the book.

#include <filesystem>
#include <optional>
#include <string>

namespace arbook {

class Settings;

// The book folder (setting "book.dir"; the working directory when unset).
std::filesystem::path bookFolder(const Settings& settings);
// The file of `relative` inside the book; nullopt with `error` set for a path that leaves it.
std::optional<std::filesystem::path> bookFile(const Settings& settings, const std::string& relative, std::string& error);

}  // namespace arbook
