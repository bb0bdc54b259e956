/*
 * Keeps the playing voices moving through their clips, either mixing their samples (render) or
 * only counting frames (advance). Both skip voices whose clip is not Ready, apply a waiting seek
 * through settle, then walk in runs that end at the clip's end at the latest, where step decides
 * between wrapping and stopping. Sharing step keeps playback positions the same with and without a
 * sound device.
 */
#include "backends/ffmpeg/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace arbook {

std::shared_ptr<MixVoice> AudioMixer::add(std::shared_ptr<AudioClip> clip) {
    auto v = std::make_shared<MixVoice>();
    v->clip = std::move(clip);
    std::lock_guard lock(mutex_);
    voices_.push_back(v);
    return v;
}

void AudioMixer::remove(const MixVoice* voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const std::shared_ptr<MixVoice>& v) { return v.get() == voice; });
}

std::size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

// Runs with the mutex held by the caller. A seek past the end is held to the clip's length: 96000
// in a clip of 48000 frames gives 48000. The next run is then 0 frames long, and step wraps or
// stops the voice.
void AudioMixer::settle(MixVoice& v) {
    if (v.pendingSeek < 0 || v.clip->status.load() != AudioClip::Status::Ready) return;
    const auto frames = static_cast<std::int64_t>(v.clip->frames());
    v.frame = std::clamp(static_cast<std::int64_t>(std::llround(v.pendingSeek)), std::int64_t{0}, frames);
    v.pendingSeek = -1;
}

void AudioMixer::step(MixVoice& v, std::int64_t frames) {
    const auto length = static_cast<std::int64_t>(v.clip->frames());
    v.frame += frames;
    if (v.frame < length) return;
    if (v.loop && length > 0) {
        v.frame %= length;
    } else {
        // The end of a clip that does not loop: it stops and rewinds.
        v.playing = false;
        v.frame = 0;
    }
}

void AudioMixer::render(float* out, int frames) {
    constexpr int ch = AudioClip::kChannels;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * ch, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& vp : voices_) {
        MixVoice& v = *vp;
        if (!v.playing || v.clip->status.load() != AudioClip::Status::Ready) continue;
        settle(v);
        const float* samples = v.clip->samples.data();
        const auto length = static_cast<std::int64_t>(v.clip->frames());
        int done = 0;
        // A looping clip of 100 frames at frame 90, asked for 256, is mixed in runs of 10, 100,
        // 100 and 46 and ends at frame 46. A voice that does not loop stops after its first run
        // and adds nothing to the rest of the buffer.
        while (done < frames && v.playing && length > 0) {
            const auto run = static_cast<int>(std::min<std::int64_t>(frames - done, length - v.frame));
            const float* src = samples + v.frame * ch;
            float* dst = out + static_cast<std::ptrdiff_t>(done) * ch;
            for (int i = 0; i < run * ch; ++i) dst[i] += src[i] * v.volume;
            done += run;
            step(v, run);
        }
    }
    // Clamping waits until all voices are summed: 0.8 + 0.7 - 0.6 gives 0.9, whereas clamping
    // after each voice would give 0.4.
    for (int i = 0; i < frames * ch; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::advance(std::int64_t frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (auto& vp : voices_) {
        MixVoice& v = *vp;
        if (!v.playing || v.clip->status.load() != AudioClip::Status::Ready) continue;
        settle(v);
        const auto length = static_cast<std::int64_t>(v.clip->frames());
        if (length <= 0) continue;
        std::int64_t left = frames;
        // A looping voice may wrap more than once in a long frame; step handles one end at a time.
        while (left > 0 && v.playing) {
            const std::int64_t run = std::min(left, length - v.frame);
            step(v, run);
            left -= run;
        }
    }
}

}  // namespace arbook
