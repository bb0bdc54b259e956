#pragma once
// One sound file decoded whole to float PCM at the mixer's rate, two interleaved channels. It is
// decoded on the clip cache's thread; the samples are written before the status turns Ready and
// only read after, so the mixer reads them without a lock.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace arbook {

struct AudioClip {
    enum class Status { Decoding, Ready, Failed };
    static constexpr int kChannels = 2;

    explicit AudioClip(std::filesystem::path f) : file(std::move(f)) {}

    // Frames (samples per channel) once Ready.
    std::size_t frames() const { return samples.size() / kChannels; }

    const std::filesystem::path file;
    std::atomic<Status> status{Status::Decoding};
    std::vector<float> samples;  // frames() * kChannels, Ready only
    std::string error;           // why it failed, Failed only
    bool errorReported = false;  // main thread: the failure was logged
};

// Decodes `clip.file` into `clip` at `rate` frames a second, then sets its status. Stops early
// (Failed) when `stop` turns true. Runs on a background thread.
void decodeAudioClip(AudioClip& clip, int rate, const std::atomic<bool>& stop);

}  // namespace arbook
