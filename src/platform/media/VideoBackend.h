#pragma once
// The platform service that decodes videos: the sim one for tests and headless runs, a real
// decoder (FFmpeg) for the app. Components reach it as app().services().find<VideoBackend>().

#include <filesystem>
#include <memory>
#include <string>

#include "platform/media/VideoStream.h"

namespace arbook {

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    // Opens `file` without starting it; loading goes on in the background (canPlay says when it is
    // done). Returns nullptr, with `error` set, when the file cannot be opened. Never blocks.
    virtual std::unique_ptr<VideoStream> open(const std::filesystem::path& file, std::string& error) = 0;
};

}  // namespace arbook
