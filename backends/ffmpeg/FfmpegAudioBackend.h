#pragma once
// The desktop AudioBackend: clips decoded by FFmpeg in the background (AudioClipCache), voices
// mixed by AudioMixer into the SDL2 sound device. With no sound device (SDL audio cannot start or
// open one, or SDL_AUDIODRIVER=dummy is set) a null output mixes nothing but advances the voices
// with the app's clock, in the platform-events phase, so everything else behaves the same.

#include <memory>
#include <string>

#include "backends/ffmpeg/AudioClipCache.h"
#include "backends/ffmpeg/AudioMixer.h"
#include "backends/ffmpeg/SdlAudioOutput.h"
#include "platform/WorkInFlight.h"
#include "platform/media/AudioBackend.h"

namespace arbook {

class App;

// Which output the backend uses.
enum class AudioOutputChoice {
    Device,  // the sound device when there is one, the null output otherwise
    Null,    // the null output
};

class FfmpegAudioBackend : public AudioBackend {
public:
    static constexpr int kPreferredRate = 48000;

    // Opens the output and adds the phase hook (null output's clock, decoding errors) to `app`.
    explicit FfmpegAudioBackend(App& app, AudioOutputChoice output = AudioOutputChoice::Device);
    // Closes the device before the mixer and the clips go.
    ~FfmpegAudioBackend() override;

    // A stopped voice of `file` at 0; nullptr ("file not found") when there is no such file. A file
    // that exists but cannot be decoded is reported later, in the log, and its voices never play.
    std::unique_ptr<AudioVoice> open(const std::filesystem::path& file, std::string& error) override;

    // Whether sound goes nowhere (no device).
    bool usesNullOutput() const { return !output_; }
    // Why there is no device (null output only).
    const std::string& outputError() const { return outputError_; }
    AudioMixer& mixer() { return *mixer_; }
    AudioClipCache& clips() { return *clips_; }

private:
    std::unique_ptr<SdlAudioOutput> output_;
    std::string outputError_;
    std::shared_ptr<AudioMixer> mixer_;
    std::shared_ptr<AudioClipCache> clips_;
    WorkInFlight::Source decoding_;  // clips still decoding, reported to the app
};

}  // namespace arbook
