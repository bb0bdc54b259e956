#pragma once
// Whole-file reads and crash-safe whole-file writes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace arbook {

// The outcome of a file operation.
struct FileResult {
    std::string error;  // empty on success; otherwise what failed, naming the file
    bool ok() const { return error.empty(); }
};

// Reads the whole regular file at `path` into `bytes` (replacing its contents).
FileResult readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);

// The temporary file that writeFileAtomically uses beside `target` (".<name>.partial" in the same
// folder). A copy cut short leaves at most this file, never a truncated target.
std::filesystem::path temporaryFileFor(const std::filesystem::path& target);

// Writes `bytes` as the whole content of `target`, creating missing parent folders. The bytes go to
// the temporary file beside it, are flushed to the disk, and the temporary is then renamed over the
// target, so at every moment the target holds either its old content (or is absent) or all of the
// new bytes. On failure the target is unchanged and the temporary removed.
FileResult writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace arbook
