/*
 * Hands clips from the main thread to the worker through pending_, the one container both threads
 * touch and the one the mutex guards.
 */
#include "backends/ffmpeg/AudioClipCache.h"

namespace arbook {

AudioClipCache::AudioClipCache(int rate) : rate_(rate) {
    worker_ = std::thread([this] { work(); });
}

AudioClipCache::~AudioClipCache() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the worker cannot test the condition, miss the notification and
        // sleep forever. The same flag interrupts a decode in progress.
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

std::shared_ptr<AudioClip> AudioClipCache::get(const std::filesystem::path& file) {
    // "a/./b.wav" and "a/b.wav" share one clip. Failed clips stay cached too, so they are not
    // tried again.
    const auto key = file.lexically_normal();
    if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
    auto clip = std::make_shared<AudioClip>(file);
    byFile_.emplace(key, clip);
    order_.push_back(clip);
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(clip);
    }
    wake_.notify_all();
    return clip;
}

void AudioClipCache::work() {
    for (;;) {
        std::shared_ptr<AudioClip> clip;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
            if (stop_) return;
            clip = std::move(pending_.front());
            pending_.pop_front();
        }
        decodeAudioClip(*clip, rate_, stop_);
    }
}

}  // namespace arbook
