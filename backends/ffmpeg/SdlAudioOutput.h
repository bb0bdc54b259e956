#pragma once
// The sound device, through SDL2 audio: 32-bit float stereo, filled by the mixer from SDL's audio
// thread. open() fails (nullptr) when SDL has no audio driver or no device can be opened.

#include <memory>
#include <string>

#include "backends/ffmpeg/AudioMixer.h"

namespace arbook {

class SdlAudioOutput {
public:
    // Opens the default device at about `rate` frames a second (the device may choose another
    // rate: see rate()). The device stays silent until start().
    static std::unique_ptr<SdlAudioOutput> open(int rate, std::string& error);
    // Closes the device (SDL waits for a callback in progress) and SDL's audio.
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // The device's frames a second.
    int rate() const { return rate_; }
    // Starts the callback mixing `mixer` (kept alive until the device is closed).
    void start(std::shared_ptr<AudioMixer> mixer);

private:
    SdlAudioOutput() = default;
    static void callback(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    int rate_ = 0;
    std::shared_ptr<AudioMixer> mixer_;
};

}  // namespace arbook
