#pragma once
// The platform service that plays sounds: the sim one for tests and headless runs, a real one
// (FFmpeg decoding, SDL output) for the app. Components reach it as
// app().services().find<AudioBackend>().

#include <filesystem>
#include <memory>
#include <string>

#include "platform/media/AudioVoice.h"

namespace arbook {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A stopped voice of the clip in `file`, at 0. Returns nullptr, with `error` set, when the file
    // cannot be opened. Never blocks the frame.
    virtual std::unique_ptr<AudioVoice> open(const std::filesystem::path& file, std::string& error) = 0;
};

}  // namespace arbook
