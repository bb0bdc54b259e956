/*
 * Opens streams for existing files and advances them from one phase hook. Backend, hook and
 * streams meet in the shared data, which lists the open streams and the held paths.
 */
#include "backends/sim/media/SimVideoBackend.h"

#include <algorithm>
#include <cmath>

#include "backends/sim/media/SimMedia.h"
#include "platform/App.h"

namespace arbook {

SimVideoBackend::SimVideoBackend(App& app) : app_(app) {
    // The hook holds the shared data, not the backend, so it stays safe if the backend is replaced.
    app.addPhaseHook(FramePhase::Events, [shared = shared_](double dt) {
        for (SimVideoStream* s : shared->streams) s->advance(dt);
    });
}

std::unique_ptr<VideoStream> SimVideoBackend::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "file not found";
        return nullptr;
    }
    const double frames = app_.settings().getNumber("sim.video.loadFrames", 2);
    // The clamp comes before the cast because converting an out-of-range double to int is
    // undefined: -3 gives 0, 2.9 gives 2, and NaN or infinity falls back to 2.
    const int loadFrames = std::isfinite(frames) ? static_cast<int>(std::clamp(frames, 0.0, 1e6)) : 2;
    const double length = simMediaLength(file, app_.settings(), "sim.video.length");
    return std::make_unique<SimVideoStream>(shared_, file, loadFrames, length);
}

void SimVideoBackend::hold(const std::string& path) {
    // Each path is listed once, so holds do not nest: one release() undoes any number of them.
    if (std::find(shared_->held.begin(), shared_->held.end(), path) == shared_->held.end()) {
        shared_->held.push_back(path);
    }
}

void SimVideoBackend::release(const std::string& path) {
    std::erase(shared_->held, path);
}

}  // namespace arbook
