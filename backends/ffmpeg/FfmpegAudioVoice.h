#pragma once
// A voice of a clip decoded by FFmpeg, played by the mixer. Before the clip is decoded the voice
// keeps its state (playing, position asked for) and sounds from the moment the samples are there;
// its length is unknown (infinity) until then. A clip that fails to decode never plays.

#include <memory>

#include "backends/ffmpeg/AudioMixer.h"
#include "platform/media/AudioVoice.h"

namespace arbook {

class FfmpegAudioVoice : public AudioVoice {
public:
    // A stopped voice of `clip` at 0, in `mixer`.
    FfmpegAudioVoice(std::shared_ptr<AudioMixer> mixer, std::shared_ptr<AudioClip> clip);
    // Takes the voice out of the mix.
    ~FfmpegAudioVoice() override;
    FfmpegAudioVoice(const FfmpegAudioVoice&) = delete;
    FfmpegAudioVoice& operator=(const FfmpegAudioVoice&) = delete;

    void play() override;
    void pause() override;
    bool isPlaying() const override;
    double position() const override;
    void seek(double seconds) override;
    double length() const override;
    void setLoop(bool loop) override;
    void setVolume(float volume) override;

    const AudioClip& clip() const { return *clip_; }

private:
    std::shared_ptr<AudioMixer> mixer_;
    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<MixVoice> voice_;
};

}  // namespace arbook
