/*
 * Works out where a book's packaged and saved files live, and hands packaged reads to the
 * background reader. The static functions turn settings and environment into paths without
 * creating anything; the constructor creates the persistent folder and records whether that
 * worked. readPackaged() resolves a relative path against the book folder first, so a rejected
 * path fails at once and never reaches the reader's queue.
 */
#include "backends/desktop/DesktopDataFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace arbook {

namespace {

bool absolutePath(const char* value) { return value && value[0] == '/'; }

// The home folder from the user database, for runs without HOME (services, some sandboxes).
std::filesystem::path homeFromUserDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, and the buffer then gets 16384 bytes.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also returns 0 but leaves found null, so both are tested. pw_dir
    // points into buffer, so it is copied into a path before the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        absolutePath(found->pw_dir)) {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

DesktopDataFolders::DesktopDataFolders(std::filesystem::path bookFolder, std::filesystem::path persistentData)
    : bookFolder_(std::move(bookFolder)), persistentData_(std::move(persistentData)) {
    std::error_code ec;
    std::filesystem::create_directories(persistentData_, ec);
    // create_directories returns false for a folder that already exists, so the error code and a
    // directory test decide instead.
    persistentReady_ = !ec && std::filesystem::is_directory(persistentData_, ec);
}

std::string DesktopDataFolders::bookNameOf(const std::filesystem::path& bookFolder) {
    std::filesystem::path p = bookFolder.lexically_normal();
    if (!p.has_filename()) p = p.parent_path();  // "books/demo/" ends in an empty part
    // A path such as "." has no name of its own, so it is made absolute: run from /books/demo it
    // gives "demo". The root "/" still has none and ends as "book".
    if (p.filename() == "." || p.filename() == ".." || p.filename().empty()) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::weakly_canonical(bookFolder, ec);
        if (!ec) p = absolute;
    }
    const std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..") return "book";
    return name;
}

std::filesystem::path DesktopDataFolders::persistentFolderFor(std::string_view bookName, const Settings& settings,
                                                              const Environment& environment) {
    // The setting is used as it stands, without the book name added, so books sharing one value
    // share one folder.
    if (auto folder = settings.find("data.folder"); folder && !folder->empty()) return *folder;
    return appDataFolder(environment) / bookName;
}

std::filesystem::path DesktopDataFolders::appDataFolder(const Environment& environment) {
    // The XDG base directory rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = environment("XDG_DATA_HOME"); absolutePath(xdg)) {
        return std::filesystem::path(xdg) / "arbook";
    }
    std::filesystem::path home;
    if (const char* h = environment("HOME"); absolutePath(h)) {
        home = h;
    } else {
        home = homeFromUserDatabase();
    }
    if (home.empty()) {
        std::error_code ec;
        // If this fails too, home stays empty and the result is the relative path
        // .local/share/arbook.
        home = std::filesystem::current_path(ec);
    }
    return home / ".local" / "share" / "arbook";
}

std::filesystem::path DesktopDataFolders::cameraCalibrationFolder(const Environment& environment) {
    return appDataFolder(environment) / "cameras";
}

FileRequest DesktopDataFolders::readPackaged(std::string_view relative) {
    ResolvedPath source = resolveInside(bookFolder_, relative);
    if (!source.ok()) return FileRequest::failedWith(source.error);
    return reader_.read(std::move(source.path));
}

}  // namespace arbook
