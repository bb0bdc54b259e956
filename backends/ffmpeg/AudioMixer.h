#pragma once
// The voices that sound now, summed into the output. The audio callback (or, with no sound device,
// the frame loop) calls render or advance; the main thread changes voices through update(). Both
// hold one mutex, briefly: mixing a callback's buffer is a few multiply-adds per voice and sample,
// and nothing is decoded or allocated under it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "backends/ffmpeg/AudioClip.h"

namespace arbook {

// One voice's state, guarded by the mixer's mutex.
struct MixVoice {
    std::shared_ptr<AudioClip> clip;
    bool playing = false;
    bool loop = false;
    float volume = 1;
    std::int64_t frame = 0;   // position in the clip, in frames
    double pendingSeek = -1;  // a position in frames asked for before the clip was decoded; -1 none
};

class AudioMixer {
public:
    // Mixes at `rate` frames a second, AudioClip::kChannels interleaved channels.
    explicit AudioMixer(int rate) : rate_(rate) {}

    // Frames a second.
    int rate() const { return rate_; }
    // A new stopped voice of `clip` at 0.
    std::shared_ptr<MixVoice> add(std::shared_ptr<AudioClip> clip);
    // Takes the voice out of the mix.
    void remove(const MixVoice* voice);
    // Runs `change` on `voice` under the lock.
    template <class F>
    auto update(MixVoice& voice, F&& change) {
        std::lock_guard lock(mutex_);
        settle(voice);
        return change(voice);
    }
    // Writes `frames` frames of the sum of the playing voices (each times its volume, the sum held
    // to [-1, 1]) to `out`, and advances them.
    void render(float* out, int frames);
    // Advances the playing voices by `frames` without mixing (the output with no sound device).
    void advance(std::int64_t frames);
    // Voices in the mix.
    std::size_t voiceCount() const;

private:
    // A position asked for before the clip was decoded takes effect once it is.
    static void settle(MixVoice& v);
    // Moves a playing voice by `frames` (at most to its end), handling the end.
    static void step(MixVoice& v, std::int64_t frames);

    const int rate_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<MixVoice>> voices_;
};

}  // namespace arbook
