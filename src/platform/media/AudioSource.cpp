/*
 * Plays a node's clip through one voice, opened when first needed, and effects through separate
 * voices of their own. The clip operations go through voice(), which notices a changed clip path
 * and applies the current loop and volume, so edits to those fields need no setter. A position set
 * while no voice is open waits in pendingTime_. Disabling the node stops everything, and
 * destroying it releases the voices.
 */
#include "platform/media/AudioSource.h"

#include <algorithm>

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/media/AudioBackend.h"
#include "platform/media/MediaLocation.h"

namespace arbook {

// The state readers cast away const because asking can change the source: a changed clip drops its
// voice, and finished effects are removed.
ARBOOK_REGISTER(AudioSource) {
    type.about("plays sounds on its node: its own clip and one-shot effects");
    type.field("clip", &AudioSource::clip,
               "the source's own sound, a file of the book; changing it stops the source")
        .field("playOnAwake", &AudioSource::playOnAwake,
               "plays the clip whenever the node becomes active (the first time too)")
        .field("loop", &AudioSource::loop,
               "starts the clip over when it ends (takes effect with the next operation)")
        .field("volume", &AudioSource::volume, "loudness from 0 to 1 (takes effect with the next operation)")
        .op("Play", &AudioSource::Play, "plays the clip from the start")
        .op("Pause", &AudioSource::Pause, "pauses the clip where it is")
        .op("UnPause", &AudioSource::UnPause, "goes on from where the clip was paused")
        .op("Stop", &AudioSource::Stop, "stops the clip and rewinds it")
        .op("PlayOneShot", &AudioSource::PlayOneShot, {"sfx"},
            "plays a sound file of the book once, over the clip")
        .op("SetTime", &AudioSource::SetTime, {"seconds"}, "moves the clip to that many seconds")
        .state(
            "playing", [](const AudioSource& a) { return const_cast<AudioSource&>(a).isPlaying(); },
            "whether the clip is playing")
        .state(
            "time", [](const AudioSource& a) { return const_cast<AudioSource&>(a).time(); },
            "seconds into the clip");
}

std::string AudioSource::where() const {
    return "AudioSource on \"" + node().path() + "\"";
}

float AudioSource::clampedVolume() const {
    return std::clamp(volume, 0.0f, 1.0f);
}

std::unique_ptr<AudioVoice> AudioSource::openVoice(const std::string& file) {
    auto report = [&](const std::string& what) {
        // The insert succeeds once per file name, so a clip that keeps failing is logged a single
        // time, even if the reason changes.
        if (failed_.insert(file).second) log().error(where() + ": clip \"" + file + "\": " + what);
    };
    auto* backend = app().services().find<AudioBackend>();
    if (!backend) {
        report("no audio backend");
        return nullptr;
    }
    std::string error;
    const auto resolved = resolveMediaPath(app().settings(), MediaLocation::StreamingAssets, file, error);
    if (!resolved) {
        report(error);
        return nullptr;
    }
    auto v = backend->open(*resolved, error);
    if (!v) report(error);
    return v;
}

// With `open` false no file is opened, so pausing, stopping and queries return null when the clip
// has no voice yet.
AudioVoice* AudioSource::voice(bool open) {
    if (clip.path != voiceClip_) {
        // A new clip: what played stops, the position goes back to 0.
        voice_.reset();
        voiceClip_ = clip.path;
        pendingTime_ = 0;
        clipPaused_ = false;
    }
    if (!voice_ && open && !voiceClip_.empty()) {
        voice_ = openVoice(voiceClip_);
        // After setTime(5) without a voice, the first play opens one and starts at 5. The held
        // time is then cleared, even when opening failed.
        if (voice_ && pendingTime_ > 0) voice_->seek(pendingTime_);
        pendingTime_ = 0;
    }
    if (voice_) {
        voice_->setLoop(loop);
        voice_->setVolume(clampedVolume());
    }
    return voice_.get();
}

void AudioSource::pruneOneShots() {
    // Paused effects are not playing either; without the flag test they would be dropped before
    // they could resume.
    std::erase_if(oneShots_, [](const OneShot& s) { return !s.paused && !s.voice->isPlaying(); });
}

void AudioSource::setClip(const AssetPath& newClip) {
    clip = newClip;
    // Drops the old voice at once instead of at the next operation. Setting the same path again
    // leaves it playing.
    voice(false);
}

void AudioSource::play() {
    if (AudioVoice* v = voice(true)) {
        // Only a voice that is playing is rewound; otherwise it plays from where it stands, which
        // keeps a position given by setTime.
        if (v->isPlaying()) v->seek(0);
        v->play();
    }
    clipPaused_ = false;
    for (auto& s : oneShots_) {
        if (s.paused) s.voice->play();
        s.paused = false;
    }
}

void AudioSource::pause() {
    if (AudioVoice* v = voice(false); v && v->isPlaying()) {
        v->pause();
        // Set only if the clip was really playing, so unPause does not start a stopped one.
        clipPaused_ = true;
    }
    pruneOneShots();
    for (auto& s : oneShots_) {
        if (s.voice->isPlaying()) {
            s.voice->pause();
            s.paused = true;
        }
    }
}

void AudioSource::unPause() {
    AudioVoice* v = voice(false);
    if (v && clipPaused_) v->play();
    clipPaused_ = false;
    for (auto& s : oneShots_) {
        if (s.paused) s.voice->play();
        s.paused = false;
    }
}

void AudioSource::stop() {
    // The voice is kept and rewound, so the next play need not open the file again.
    if (AudioVoice* v = voice(false)) {
        v->pause();
        v->seek(0);
    }
    pendingTime_ = 0;
    clipPaused_ = false;
    oneShots_.clear();
}

void AudioSource::playOneShot(const AssetPath& sfx, float volumeScale) {
    if (sfx.empty()) return;
    auto v = openVoice(sfx.path);
    if (!v) return;
    v->setLoop(false);
    // Fixed when the effect starts; later volume changes reach only the clip. Volume 0.5 with
    // scale 0.5 gives 0.25, and 0.8 with scale 2 is capped at 1.
    v->setVolume(std::clamp(clampedVolume() * volumeScale, 0.0f, 1.0f));
    v->play();
    // Finished effects go first, so they do not count towards the limit and push out one still
    // sounding.
    pruneOneShots();
    // Like a mixer out of voices, the oldest sound gives way.
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    oneShots_.push_back({std::move(v), false});
}

double AudioSource::time() {
    AudioVoice* v = voice(false);
    return v ? v->position() : pendingTime_;
}

void AudioSource::setTime(double seconds) {
    // Negative values become 0, and so does NaN with the arguments in this order.
    seconds = std::max(0.0, seconds);
    if (AudioVoice* v = voice(false))
        v->seek(seconds);
    else
        pendingTime_ = seconds;
}

bool AudioSource::isClipPlaying() {
    AudioVoice* v = voice(false);
    return v && v->isPlaying();
}

bool AudioSource::isPlaying() {
    if (isClipPlaying()) return true;
    pruneOneShots();
    for (const auto& s : oneShots_) {
        if (s.voice->isPlaying()) return true;
    }
    return false;
}

std::size_t AudioSource::oneShotCount() {
    pruneOneShots();
    return oneShots_.size();
}

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    // Also rewinds the clip and drops paused effects, so a node enabled again does not resume
    // them.
    stop();
}

void AudioSource::onDestroy() {
    oneShots_.clear();
    voice_.reset();
}

}  // namespace arbook
