#pragma once
// Reads whole files on one background thread, so the frame loop never waits on the disk. Requests
// are served in order; a request dropped before its turn is skipped.
//
// A build without threads (ARBOOK_SINGLE_THREADED: the browser's, whose files are in memory) reads
// them cooperatively instead: read() still only queues, and the queue is read when the reader is
// polled, by the app's work in flight or by moveOn() at the end of a frame. Either way a result is
// visible from the frame after the read was asked for, as with the thread under the virtual clock.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/WorkInFlight.h"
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
    // Reads queued or being read: a read counts until its request has completed.
    std::size_t inFlight() const;
    // Reports inFlight() to `work` as "file reads" for as long as this reader lives. Without
    // threads, each poll reads the queue first.
    void reportTo(WorkInFlight& work);
    // Without threads: reads every queued file now (the frame loop calls it once per frame). With a
    // thread it does nothing.
    void moveOn();

private:
    struct Job {
        FileRequest::Completer completer;
        std::filesystem::path path;
    };
    void run();
    static void serve(Job& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    bool reading_ = false;  // a job taken off the queue and not completed yet
    WorkInFlight::Source reported_;
    std::thread thread_;
};

}  // namespace arbook
