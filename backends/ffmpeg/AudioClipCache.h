#pragma once
// Decoded sound clips by file, decoded on one background thread in the order asked for. A file is
// decoded once; every voice of it shares the samples.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backends/ffmpeg/AudioClip.h"

namespace arbook {

class AudioClipCache {
public:
    // Clips are decoded at `rate` frames a second.
    explicit AudioClipCache(int rate);
    // Stops the decoding thread (a clip being decoded ends as Failed) and joins it.
    ~AudioClipCache();
    AudioClipCache(const AudioClipCache&) = delete;
    AudioClipCache& operator=(const AudioClipCache&) = delete;

    // The clip of `file`: the cached one, or a new one queued for decoding. Never waits.
    std::shared_ptr<AudioClip> get(const std::filesystem::path& file);
    // Every clip asked for, in the order first asked (main thread).
    const std::vector<std::shared_ptr<AudioClip>>& clips() const { return order_; }

private:
    void work();

    const int rate_;
    std::map<std::filesystem::path, std::shared_ptr<AudioClip>> byFile_;  // main thread
    std::vector<std::shared_ptr<AudioClip>> order_;                       // main thread
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<AudioClip>> pending_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace arbook
