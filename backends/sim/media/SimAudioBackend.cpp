#include "backends/sim/media/SimAudioBackend.h"

#include "backends/sim/media/SimMedia.h"
#include "platform/App.h"

namespace arbook {

SimAudioBackend::SimAudioBackend(App& app) : app_(app) {
    // The hook holds the shared data, not the backend, so it stays safe if the backend is replaced.
    app.addPhaseHook(FramePhase::Events, [shared = shared_](double dt) {
        for (SimAudioVoice* v : shared->voices) v->advance(dt);
    });
}

std::unique_ptr<AudioVoice> SimAudioBackend::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "file not found";
        return nullptr;
    }
    return std::make_unique<SimAudioVoice>(shared_, file,
                                           simMediaLength(file, app_.settings(), "sim.audio.length"));
}

int SimAudioBackend::playingCount() const {
    int n = 0;
    for (const SimAudioVoice* v : shared_->voices) n += v->isPlaying() ? 1 : 0;
    return n;
}

}  // namespace arbook
