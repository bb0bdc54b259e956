/*
 * Gives one sound its playback controls by changing a MixVoice that the mixer shares with the
 * audio callback. Changes to that voice go through AudioMixer::update and so happen under its
 * lock, while the clip's status is atomic and is read directly. The voice is in the mix from
 * construction to destruction, and times in seconds become frames at the mixer's rate.
 */
#include "backends/ffmpeg/FfmpegAudioVoice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace arbook {

FfmpegAudioVoice::FfmpegAudioVoice(std::shared_ptr<AudioMixer> mixer, std::shared_ptr<AudioClip> clip)
    : mixer_(std::move(mixer)), clip_(std::move(clip)), voice_(mixer_->add(clip_)) {}

FfmpegAudioVoice::~FfmpegAudioVoice() {
    mixer_->remove(voice_.get());
}

void FfmpegAudioVoice::play() {
    mixer_->update(*voice_, [](MixVoice& v) { v.playing = true; });
}

void FfmpegAudioVoice::pause() {
    mixer_->update(*voice_, [](MixVoice& v) { v.playing = false; });
}

bool FfmpegAudioVoice::isPlaying() const {
    // The mixer never advances a failed clip, so its playing flag would stay true forever after
    // play().
    if (clip_->status.load() == AudioClip::Status::Failed) return false;
    return mixer_->update(*voice_, [](MixVoice& v) { return v.playing; });
}

double FfmpegAudioVoice::position() const {
    const double rate = mixer_->rate();
    return mixer_->update(*voice_, [rate](MixVoice& v) {
        return (v.pendingSeek >= 0 ? v.pendingSeek : static_cast<double>(v.frame)) / rate;
    });
}

// At 48000 frames a second, 1.5 s becomes frame 72000. Before the clip is Ready its length is
// unknown, so the target is kept unclamped in pendingSeek, and position() reports it meanwhile.
void FfmpegAudioVoice::seek(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0;
    const double frame = std::max(0.0, seconds) * mixer_->rate();
    mixer_->update(*voice_, [frame](MixVoice& v) {
        if (v.clip->status.load() == AudioClip::Status::Ready) {
            const auto frames = static_cast<double>(v.clip->frames());
            v.frame = static_cast<std::int64_t>(std::llround(std::min(frame, frames)));
        } else {
            v.pendingSeek = frame;
        }
    });
}

double FfmpegAudioVoice::length() const {
    // Infinity means the length is not known, which also holds for a clip that failed.
    if (clip_->status.load() != AudioClip::Status::Ready) return std::numeric_limits<double>::infinity();
    return static_cast<double>(clip_->frames()) / mixer_->rate();
}

void FfmpegAudioVoice::setLoop(bool loop) {
    mixer_->update(*voice_, [loop](MixVoice& v) { v.loop = loop; });
}

void FfmpegAudioVoice::setVolume(float volume) {
    // NaN would pass through the mixer's final clamp and spoil the whole sum, so a volume that is
    // not finite becomes silence.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    mixer_->update(*voice_, [v](MixVoice& m) { m.volume = v; });
}

}  // namespace arbook
