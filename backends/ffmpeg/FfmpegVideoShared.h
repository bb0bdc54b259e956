#pragma once
// What the FFmpeg video backend, its phase hook and its streams share: the open streams, and the
// decoder threads of closed streams that are still winding down (joined once they have returned,
// so that closing a video never waits for its thread).

#include <memory>
#include <thread>
#include <vector>

namespace arbook {

class FfmpegVideoStream;
class FfmpegVideoDecoder;

struct FfmpegVideoShared {
    FfmpegVideoShared() = default;
    FfmpegVideoShared(const FfmpegVideoShared&) = delete;
    FfmpegVideoShared& operator=(const FfmpegVideoShared&) = delete;
    // Joins every thread left (they were asked to stop).
    ~FfmpegVideoShared();

    // Takes the thread of a closed stream, whose decoder was asked to stop.
    void retire(std::thread thread, std::shared_ptr<FfmpegVideoDecoder> decoder);
    // Joins the retired threads that have returned; never waits.
    void reap();
    // Retired threads not joined yet.
    std::size_t retiredCount() const { return retired.size(); }

    std::vector<FfmpegVideoStream*> streams;  // open streams, oldest first

private:
    struct Retired {
        std::thread thread;
        std::shared_ptr<FfmpegVideoDecoder> decoder;
    };
    std::vector<Retired> retired;
};

}  // namespace arbook
