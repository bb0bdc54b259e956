/*
 * Settles the device id entirely in the constructor: it reads the file, trims the text and checks
 * it with isDeviceId, and falls through to making and writing a new id when one of these steps
 * fails.
 */
#include "backends/desktop/FileDeviceIdentity.h"

#include <random>
#include <vector>

#include "platform/storage/AtomicFile.h"

namespace arbook {

namespace {

// The file's text without surrounding blanks and line ends.
std::string trimmed(const std::vector<std::uint8_t>& bytes) {
    // For "abc\r\n", first is 0 and last is 2, so substr(0, 3) gives "abc"; empty or all-blank
    // text gives an empty string.
    std::string text(bytes.begin(), bytes.end());
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

FileDeviceIdentity::FileDeviceIdentity(std::filesystem::path file, Log& log) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as missing and
    // leads to a new id.
    if (std::filesystem::exists(file, ec)) {
        std::vector<std::uint8_t> bytes;
        const FileResult read = readWholeFile(file, bytes);
        if (read.ok()) {
            std::string text = trimmed(bytes);
            if (isDeviceId(text)) {
                id_ = std::move(text);
                stored_ = true;
                return;
            }
            log.warning("device id: " + file.string() + " does not hold a valid id; a new one is made");
        } else {
            log.warning("device id: " + read.error + "; a new id is made");
        }
    }
    std::random_device entropy;
    id_ = makeDeviceId(entropy);
    // The line end is taken off again by trimmed at the next start.
    const std::string line = id_ + "\n";
    const FileResult written = writeFileAtomically(
        file, std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    stored_ = written.ok();
    if (!stored_) log.error("device id: " + written.error + "; the id will differ at the next start");
}

}  // namespace arbook
