#pragma once
// The sim VideoBackend (see SimMedia.h): opens any existing file without reading it; its streams
// become able to play after "sim.video.loadFrames" frames (default 2) and advance with the clock
// in the platform-events phase of every frame.

#include <memory>
#include <string>
#include <vector>

#include "backends/sim/media/SimVideoStream.h"
#include "platform/media/VideoBackend.h"

namespace arbook {

class App;

class SimVideoBackend : public VideoBackend {
public:
    // Adds the phase hook that advances the streams to `app`.
    explicit SimVideoBackend(App& app);

    std::unique_ptr<VideoStream> open(const std::filesystem::path& file, std::string& error) override;

    // Keeps every video whose file is `path` (or ends with "/" + path) unable to play, streams open
    // now and later ones, until release(path). A held video that was playing stalls where it is.
    void hold(const std::string& path);
    void release(const std::string& path);
    // The open streams, oldest first.
    const std::vector<SimVideoStream*>& streams() const { return shared_->streams; }

private:
    App& app_;
    std::shared_ptr<SimVideoShared> shared_ = std::make_shared<SimVideoShared>();
};

}  // namespace arbook
