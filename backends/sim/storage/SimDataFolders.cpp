/*
 * Imitates asynchronous packaged reads with a frame countdown. readPackaged() queues a resolved
 * path with the current readFrames_, and advanceFrame() counts the queue down, then reads and
 * completes what is due.
 */
#include "backends/sim/storage/SimDataFolders.h"

namespace arbook {

// dataPath_ is built from the member, since the parameter has been moved from by then; this relies
// on streamingAssets_ being declared first.
SimDataFolders::SimDataFolders(std::filesystem::path streamingAssets, std::filesystem::path persistentData)
    : streamingAssets_(std::move(streamingAssets)),
      persistentData_(std::move(persistentData)),
      dataPath_(streamingAssets_.string()) {
    std::error_code ec;
    std::filesystem::create_directories(streamingAssets_, ec);
    std::filesystem::create_directories(persistentData_, ec);
}

FileRequest SimDataFolders::readPackaged(std::string_view relative) {
    started_.emplace_back(relative);
    ResolvedPath source = resolveInside(streamingAssets_, relative);
    // A refused path fails at once and never enters pending_.
    if (!source.ok()) return FileRequest::failedWith(source.error);
    auto [request, completer] = FileRequest::pending();
    pending_.push_back({std::move(completer), std::move(source.path), readFrames_});
    return std::move(request);
}

void SimDataFolders::advanceFrame() {
    // Due reads leave pending_ before any completes, so a completion that starts another read
    // cannot invalidate the loop's iterator. With framesLeft 2, the first call leaves 1 and the
    // second reaches 0.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (--it->framesLeft <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        if (p.completer.abandoned()) continue;
        std::vector<std::uint8_t> bytes;
        FileResult read = readWholeFile(p.path, bytes);
        if (read.ok()) {
            p.completer.succeed(std::move(bytes));
        } else {
            p.completer.fail(std::move(read.error));
        }
    }
}

}  // namespace arbook
