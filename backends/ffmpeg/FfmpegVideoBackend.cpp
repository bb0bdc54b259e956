#include "backends/ffmpeg/FfmpegVideoBackend.h"

#include "platform/App.h"

namespace arbook {

FfmpegVideoBackend::FfmpegVideoBackend(App& app, bool frameExact) : frameExact_(frameExact) {
    // The hook holds the shared data, not the backend, so it stays safe if the backend is replaced.
    // The log outlives the hooks (the app's members go in reverse order).
    app.addPhaseHook(FramePhase::Events, [shared = shared_, &log = app.log()](double dt) {
        std::string message;
        for (FfmpegVideoStream* s : shared->streams) {
            s->advance(dt);
            if (s->takeError(message)) log.error(message);
        }
        shared->reap();
    });
}

std::unique_ptr<VideoStream> FfmpegVideoBackend::open(const std::filesystem::path& file, std::string& error) {
    // One stat on the main thread, as the headless backend does; reading waits for the thread.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || std::filesystem::is_directory(file, ec)) {
        error = "file not found";
        return nullptr;
    }
    return std::make_unique<FfmpegVideoStream>(shared_, file, frameExact_);
}

}  // namespace arbook
