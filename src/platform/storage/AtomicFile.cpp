/*
 * Reads whole files and replaces whole files without exposing a half-written one. A write goes
 * through a fixed order: fill the temporary, flush it, close it, rename it over the target, then
 * sync the folder. A failure up to and including the rename removes the temporary and returns a
 * message built from errno.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace arbook {

namespace {

std::string describe(std::string_view what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::error_code(err, std::generic_category()).message();
}

// Closes a file descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Hands the descriptor over to the caller, so the destructor does not close it a second time;
    // by then the number could belong to another open file.
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // write may accept fewer bytes than it was given, so the loop moves on by n and offers the
        // rest.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable. Some file systems refuse fsync on a folder; the data is already on
// the disk then, so that is not an error of the write.
void syncFolder(const std::filesystem::path& folder) {
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) (void)::fsync(dir.fd);
}

}  // namespace

FileResult readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return {describe("cannot open", path, errno)};
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return {describe("cannot read", path, errno)};
    // A folder can be opened read-only too, so it is turned away here with a clear message.
    if (!S_ISREG(st.st_mode)) return {"cannot read " + path.string() + ": not a regular file"};
    // The size only reserves memory. The loop reads until end of file, so a file that changes
    // length meanwhile is still read to its actual end.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno is saved first because later calls may change it.
            const int err = errno;
            bytes.clear();
            return {describe("cannot read", path, err)};
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return {};
}

std::filesystem::path temporaryFileFor(const std::filesystem::path& target) {
    // Staying in the target's folder keeps both names on one file system, which rename needs.
    // "models/die.png" gives "models/.die.png.partial".
    return target.parent_path() / ("." + target.filename().string() + ".partial");
}

FileResult writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    if (!target.has_filename()) return {"cannot write " + target.string() + ": no file name"};
    // A bare file name has an empty parent; "." gives the folder calls below something they can
    // open.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return {"cannot create folder " + folder.string() + ": " + ec.message()};

    // A temporary left by an earlier copy that was cut short is simply overwritten here.
    const std::filesystem::path temp = temporaryFileFor(target);
    Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (file.fd < 0) return {describe("cannot create", temp, errno)};
    // The caller's errno arrives by value, so close and unlink cannot overwrite it before the
    // message is made.
    auto fail = [&](std::string_view what, const std::filesystem::path& path, int err) {
        if (file.fd >= 0) ::close(file.release());
        ::unlink(temp.c_str());
        return FileResult{describe(what, path, err)};
    };
    if (!writeAll(file.fd, bytes.data(), bytes.size())) return fail("cannot write", temp, errno);
    // The flush has to precede the rename; otherwise a crash could leave the target's name on data
    // that never reached the disk.
    if (::fsync(file.fd) != 0) return fail("cannot flush", temp, errno);
    // Released even when close fails, so that fail() does not close it again.
    if (::close(file.release()) != 0) return fail("cannot close", temp, errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace", target, errno);
    syncFolder(folder);
    return {};
}

}  // namespace arbook
