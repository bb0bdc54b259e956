/*
 * Resolves relative paths inside the persistent data folder before touching any file. A refused
 * path ends there, as an error or as false.
 */
#include "platform/storage/DataFolders.h"

namespace arbook {

std::string_view platformName(PlatformKind kind) { return kind == PlatformKind::Android ? "Android" : "Other"; }

ResolvedPath DataFolders::persistentPath(std::string_view relative) const {
    return resolveInside(persistentDataFolder(), relative);
}

bool DataFolders::persistentFileExists(std::string_view relative) const {
    const ResolvedPath target = persistentPath(relative);
    std::error_code ec;
    // ok() is tested first, so a refused path is never looked up. Passing ec makes a failed lookup
    // return false instead of throwing.
    return target.ok() && std::filesystem::is_regular_file(target.path, ec);
}

FileResult DataFolders::writePersistent(std::string_view relative, std::span<const std::uint8_t> bytes) {
    const ResolvedPath target = persistentPath(relative);
    if (!target.ok()) return {target.error};
    return writeFileAtomically(target.path, bytes);
}

}  // namespace arbook
