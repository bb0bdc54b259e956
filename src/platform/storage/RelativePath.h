#pragma once
// Relative paths from outside input (scene data, settings) placed inside one folder, so that such a
// path can never name a file elsewhere on the device.

#include <filesystem>
#include <string>
#include <string_view>

namespace arbook {

// A path placed inside a folder, or the reason it was refused.
struct ResolvedPath {
    std::filesystem::path path;  // folder / relative, normalised; empty when refused
    std::string error;           // empty when accepted
    bool ok() const { return error.empty(); }
};

// `relative` (parts separated by '/') inside `folder`. Refused, with a reason naming the path: empty
// text, a NUL character, an absolute path, ".." steps that climb out of the folder, or a path that
// names the folder itself ("." or "a/.."). ".." inside the folder ("a/../b") is accepted.
ResolvedPath resolveInside(const std::filesystem::path& folder, std::string_view relative);

}  // namespace arbook
