#pragma once
// Reads whole files on one background thread, so the frame loop never waits on the disk. Requests
// are served in order; a request dropped before its turn is skipped.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/storage/FileRequest.h"

namespace arbook {

class BackgroundFileReader {
public:
    BackgroundFileReader() = default;
    // Stops the thread after the read in progress, if any; requests still queued fail.
    ~BackgroundFileReader();
    BackgroundFileReader(const BackgroundFileReader&) = delete;
    BackgroundFileReader& operator=(const BackgroundFileReader&) = delete;

    // Queues a read of `path` and returns at once; the request completes from the reader's thread.
    // The thread is started by the first read.
    FileRequest read(std::filesystem::path path);

private:
    struct Job {
        FileRequest::Completer completer;
        std::filesystem::path path;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace arbook
