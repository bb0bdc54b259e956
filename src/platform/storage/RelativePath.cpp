#include "platform/storage/RelativePath.h"

namespace arbook {

namespace {
ResolvedPath refuse(std::string_view relative, std::string_view why) {
    ResolvedPath r;
    r.error = "refused path \"" + std::string(relative) + "\": " + std::string(why);
    return r;
}
}  // namespace

ResolvedPath resolveInside(const std::filesystem::path& folder, std::string_view relative) {
    if (relative.empty()) return refuse(relative, "it is empty");
    if (relative.find('\0') != std::string_view::npos) return refuse(relative, "it contains a NUL character");
    const std::filesystem::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        return refuse(relative, "it is absolute, not relative to its folder");
    }
    // Walk the parts lexically: the folder's own contents may hold symbolic links, but a path from
    // outside input must not step above the folder by its text alone.
    int depth = 0;
    for (const auto& part : rel) {
        if (part == "." || part.empty()) continue;
        if (part == "..") {
            if (--depth < 0) return refuse(relative, "it climbs out of its folder");
        } else {
            ++depth;
        }
    }
    if (depth == 0) return refuse(relative, "it names the folder itself, not a file in it");
    ResolvedPath r;
    r.path = (folder / rel).lexically_normal();
    return r;
}

}  // namespace arbook
