#pragma once
// The desktop VideoBackend: videos decoded by FFmpeg on background threads (FfmpegVideoStream).
// Its phase hook, in the platform-events phase like the headless backend's, advances every open
// stream by the frame's dt, logs the errors of files that turned out unreadable, and joins the
// threads of closed streams that have stopped.

#include <memory>
#include <string>
#include <vector>

#include "backends/ffmpeg/FfmpegVideoShared.h"
#include "backends/ffmpeg/FfmpegVideoStream.h"
#include "platform/media/VideoBackend.h"

namespace arbook {

class App;

class FfmpegVideoBackend : public VideoBackend {
public:
    // Adds the phase hook that advances the streams to `app`. `frameExact`: for fixed-frame runs on
    // the virtual clock only, each frame waits for the pictures due (see FfmpegVideoStream).
    explicit FfmpegVideoBackend(App& app, bool frameExact = false);

    // A stream decoding `file` in the background; nullptr ("file not found") when there is no such
    // file. A file that exists but cannot be decoded is reported later, in the log.
    std::unique_ptr<VideoStream> open(const std::filesystem::path& file, std::string& error) override;

    // The open streams, oldest first.
    const std::vector<FfmpegVideoStream*>& streams() const { return shared_->streams; }
    // Decoder threads of closed streams not yet joined.
    std::size_t retiredThreads() const { return shared_->retiredCount(); }

private:
    bool frameExact_;
    std::shared_ptr<FfmpegVideoShared> shared_ = std::make_shared<FfmpegVideoShared>();
};

}  // namespace arbook
