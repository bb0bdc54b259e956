#pragma once
// The decoding half of one FFmpeg video: a body for a background thread that opens the file,
// decodes ahead into a small bounded queue of RGBA pictures and follows seek and loop requests;
// and the calls by which the main thread takes the pictures that fell due. The main thread never
// waits on the decoding: the queue's lock is held only to push or pop a picture.
//
// Pictures carry the seek generation they were decoded for (a seek throws away what was decoded
// before it) and a pass number (0 from the start or the last seek, +1 at every loop back to the start).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace arbook {

// One decoded picture, tightly packed RGBA rows from the top.
struct DecodedPicture {
    std::uint64_t generation = 0;
    int pass = 0;
    double pts = 0;  // seconds from the start of the video
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class FfmpegVideoDecoder {
public:
    enum class Status { Opening, Ready, Failed };
    static constexpr std::size_t kQueueCapacity = 4;

    explicit FfmpegVideoDecoder(std::filesystem::path file);
    ~FfmpegVideoDecoder();
    FfmpegVideoDecoder(const FfmpegVideoDecoder&) = delete;
    FfmpegVideoDecoder& operator=(const FfmpegVideoDecoder&) = delete;

    // The decoder thread's body: returns after stop() or a failure.
    void run();
    // On the calling thread, instead of run(): opens the file and its decoder as run() does, then
    // closes them. Empty when the video would play, else why not (for tools that check files).
    std::string probe();
    // Asks run() to return soon; blocking reads are interrupted.
    void stop();
    // Whether run() has returned.
    bool finished() const { return finished_.load(); }

    // Opening until the file is open, then Ready; Failed for good after an error.
    Status status() const { return status_.load(); }
    // Why the video cannot be played (Failed only).
    std::string error() const;
    // Seconds; infinity while opening or when the file does not say.
    double length() const { return length_.load(); }

    // Decode from `seconds` on (from the keyframe before it; earlier pictures are dropped), for
    // seek generation `generation`, which must grow with every call.
    void seek(double seconds, std::uint64_t generation);
    // Whether the end goes back to the start.
    void setLoop(bool loop);
    // Moves into `out` the latest queued picture of `generation` due at (pass, position), dropping
    // those before it and any of an older generation. False when none is due.
    bool takeDue(std::uint64_t generation, int pass, double position, DecodedPicture& out);
    // Pictures waiting in the queue.
    std::size_t queued() const;

    enum class Wait { Due, Settled, TimedOut };
    // For frame-exact runs only (the interactive loop never calls it): waits until the queue holds
    // a picture of `generation` due at (pass, position) (Due), or everything due has been decoded
    // (a later picture is queued, the end was reached, or the decoder failed: Settled), or until
    // `deadline` (TimedOut).
    Wait waitForPictures(std::uint64_t generation, int pass, double position,
                         std::chrono::steady_clock::time_point deadline);
    // Pictures decoded and converted so far, and the thread's time spent on them (seconds).
    std::uint64_t picturesDecoded() const { return pictures_.load(); }
    double decodeSeconds() const { return decodeSeconds_.load(); }

private:
    struct Codec;  // the FFmpeg contexts, used by the decoder thread only

    bool openFile(std::string& error);
    int decodeNext();
    bool rewindTo(double seconds);
    bool push(std::uint64_t generation, int pass, double pts, std::string& error);
    void fail(const std::string& error);
    void markEnd(std::uint64_t generation);
    static int interrupted(void* self);

    const std::filesystem::path file_;
    std::unique_ptr<Codec> codec_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;       // the decoder thread waits on it
    std::condition_variable delivered_;  // a frame-exact main thread waits on it
    std::deque<DecodedPicture> queue_;
    std::vector<std::vector<std::uint8_t>> spare_;  // buffers of taken pictures, reused
    bool loop_ = false;
    bool seekPending_ = false;
    double seekTarget_ = 0;
    std::uint64_t seekGeneration_ = 0;
    std::string error_;
    bool ended_ = false;  // the end was reached for endedGeneration_
    std::uint64_t endedGeneration_ = 0;

    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<Status> status_{Status::Opening};
    std::atomic<double> length_;
    std::atomic<std::uint64_t> pictures_{0};
    std::atomic<double> decodeSeconds_{0};
};

}  // namespace arbook
