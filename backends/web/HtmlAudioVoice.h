#pragma once
// One sound of the browser app, played by an <audio> element of the page (MediaElements): the
// browser decodes and mixes it. A sound that does not loop stops at its end and rewinds to 0.

#include <string>

#include "platform/media/AudioVoice.h"

namespace arbook {

class HtmlAudioVoice : public AudioVoice {
public:
    explicit HtmlAudioVoice(int element) : element_(element) {}
    ~HtmlAudioVoice() override;
    HtmlAudioVoice(const HtmlAudioVoice&) = delete;
    HtmlAudioVoice& operator=(const HtmlAudioVoice&) = delete;

    void play() override;
    void pause() override;
    bool isPlaying() const override;
    double position() const override;
    void seek(double seconds) override;
    double length() const override;
    void setLoop(bool loop) override;
    void setVolume(float volume) override;

    // What went wrong since the last call (empty: nothing).
    std::string takeError();

private:
    int element_;
};

}  // namespace arbook
