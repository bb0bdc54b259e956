#include "backends/desktop/BackgroundFileReader.h"

#include "platform/storage/AtomicFile.h"

namespace arbook {

BackgroundFileReader::~BackgroundFileReader() {
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(jobs_);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (Job& job : left) job.completer.fail("the file reader stopped before reading " + job.path.string());
}

FileRequest BackgroundFileReader::read(std::filesystem::path path) {
    auto [request, completer] = FileRequest::pending();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(completer), std::move(path)});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
    return std::move(request);
}

std::size_t BackgroundFileReader::inFlight() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + (reading_ ? 1 : 0);
}

void BackgroundFileReader::reportTo(WorkInFlight& work) {
    reported_ = work.add("file reads", [this] { return inFlight(); });
}

void BackgroundFileReader::run() {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        reading_ = true;
        lock.unlock();

        if (!job.completer.abandoned()) {
            std::vector<std::uint8_t> bytes;
            FileResult result = readWholeFile(job.path, bytes);
            if (result.ok()) {
                job.completer.succeed(std::move(bytes));
            } else {
                job.completer.fail(std::move(result.error));
            }
        }
        // Only now is the read over for inFlight(): its result is visible to the main thread.
        lock.lock();
        reading_ = false;
    }
}

}  // namespace arbook
