#include "backends/ffmpeg/FfmpegAudioBackend.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "backends/ffmpeg/FfmpegAudioVoice.h"
#include "platform/App.h"

namespace arbook {

FfmpegAudioBackend::FfmpegAudioBackend(App& app, AudioOutputChoice output) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (output == AudioOutputChoice::Null) {
        outputError_ = "null output asked for";
    } else if (driver && std::string_view(driver) == "dummy") {
        outputError_ = "SDL_AUDIODRIVER=dummy";
    } else {
        output_ = SdlAudioOutput::open(kPreferredRate, outputError_);
    }
    const int rate = output_ ? output_->rate() : kPreferredRate;
    mixer_ = std::make_shared<AudioMixer>(rate);
    clips_ = std::make_shared<AudioClipCache>(rate);
    // A virtual-clock run waits for a clip's decoding, so its length and playing state are known in
    // the same frame on every machine.
    decoding_ = app.workInFlight().add("sound decodes", [clips = clips_] {
        std::size_t n = 0;
        for (const auto& clip : clips->clips()) n += clip->status.load() == AudioClip::Status::Decoding ? 1 : 0;
        return n;
    });
    if (output_) {
        output_->start(mixer_);
    } else {
        app.log().info("sound: no device (" + outputError_ + "); sounds advance silently");
    }
    // The hook holds the shared parts, not the backend, so it stays safe if the backend is replaced.
    app.addPhaseHook(FramePhase::Events, [mixer = mixer_, clips = clips_, null = !output_, &log = app.log(),
                                          carry = 0.0](double dt) mutable {
        if (null && dt > 0) {
            // Whole frames of the output rate; the fraction left carries to the next frame.
            carry += dt * mixer->rate();
            const double whole = std::floor(carry);
            carry -= whole;
            mixer->advance(static_cast<std::int64_t>(whole));
        }
        for (const auto& clip : clips->clips()) {
            if (!clip->errorReported && clip->status.load() == AudioClip::Status::Failed) {
                clip->errorReported = true;
                log.error("sound \"" + clip->file.string() + "\" " + clip->error);
            }
        }
    });
}

FfmpegAudioBackend::~FfmpegAudioBackend() {
    output_.reset();
}

std::unique_ptr<AudioVoice> FfmpegAudioBackend::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || std::filesystem::is_directory(file, ec)) {
        error = "file not found";
        return nullptr;
    }
    return std::make_unique<FfmpegAudioVoice>(mixer_, clips_->get(file));
}

}  // namespace arbook
