/*
 * Plays an AudioMixer's output on SDL's default playback device. open() brings up SDL audio and
 * leaves the device paused; start() hands over the mixer and unpauses, after which SDL's audio
 * thread pulls samples through callback() until the destructor closes the device. Both threads
 * touch mixer_, so start() swaps it under the device lock.
 */
#include "backends/ffmpeg/SdlAudioOutput.h"

#include <SDL.h>

#include <cstring>

namespace arbook {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(int rate, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::kChannels;
    want.samples = 1024;  // about 21 ms at 48 kHz: prompt enough for a tap's click
    want.callback = &SdlAudioOutput::callback;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    // Only the frequency may differ from what was asked; SDL converts format and channels itself,
    // so callback() can count on float frames of kChannels.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->device_ == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->rate_ = have.freq;
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::start(std::shared_ptr<AudioMixer> mixer) {
    SDL_LockAudioDevice(device_);
    mixer_ = std::move(mixer);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioOutput::callback(void* self, unsigned char* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioClip::kChannels);
    if (!out->mixer_) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    out->mixer_->render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace arbook
