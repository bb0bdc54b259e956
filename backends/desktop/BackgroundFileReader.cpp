/*
 * Queues whole-file reads and serves them one at a time, oldest first. read() adds a job under the
 * mutex and wakes run(), which takes it off, serves it with the lock released and then clears
 * reading_. That mutex guards the queue and both flags wherever the thread can touch them. Builds
 * without threads never start run() and drain the queue through moveOn() instead.
 */
#include "backends/desktop/BackgroundFileReader.h"

#include "platform/storage/AtomicFile.h"

namespace arbook {

BackgroundFileReader::~BackgroundFileReader() {
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Emptying the queue under the lock leaves the thread nothing more to take. The leftover
        // jobs fail only after the join, once the read in progress has ended.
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
#if !ARBOOK_SINGLE_THREADED
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
#endif
    }
    wake_.notify_one();
    return std::move(request);
}

void BackgroundFileReader::moveOn() {
#if ARBOOK_SINGLE_THREADED
    // A read may queue another (through whoever polls its request): those wait for the next call.
    std::deque<Job> due;
    due.swap(jobs_);
    for (Job& job : due) serve(job);
#endif
}

std::size_t BackgroundFileReader::inFlight() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + (reading_ ? 1 : 0);
}

void BackgroundFileReader::reportTo(WorkInFlight& work) {
    reported_ = work.add("file reads", [this] {
        moveOn();
        return inFlight();
    });
}

void BackgroundFileReader::serve(Job& job) {
    if (job.completer.abandoned()) return;
    std::vector<std::uint8_t> bytes;
    FileResult result = readWholeFile(job.path, bytes);
    if (result.ok()) {
        job.completer.succeed(std::move(bytes));
    } else {
        job.completer.fail(std::move(result.error));
    }
}

void BackgroundFileReader::run() {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set under the same lock as the pop, so inFlight() cannot miss the job between queue and
        // read: a lone job counts as 1 before and after.
        reading_ = true;
        lock.unlock();

        serve(job);
        // Only now is the read over for inFlight(): its result is visible to the main thread.
        lock.lock();
        reading_ = false;
    }
}

}  // namespace arbook
