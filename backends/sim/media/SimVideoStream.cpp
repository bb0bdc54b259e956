#include "backends/sim/media/SimVideoStream.h"

#include <algorithm>
#include <cmath>

namespace arbook {

bool SimVideoShared::isHeld(const std::filesystem::path& file) const {
    const std::string f = file.generic_string();
    for (const auto& h : held) {
        if (f == h || (f.size() > h.size() && f.ends_with(h) && f[f.size() - h.size() - 1] == '/'))
            return true;
    }
    return false;
}

SimVideoStream::SimVideoStream(std::shared_ptr<SimVideoShared> shared, std::filesystem::path file,
                               int loadFrames, double length)
    : shared_(std::move(shared)),
      file_(std::move(file)),
      loadFrames_(std::max(0, loadFrames)),
      length_(length) {
    shared_->streams.push_back(this);
}

SimVideoStream::~SimVideoStream() {
    std::erase(shared_->streams, this);
}

bool SimVideoStream::canPlay() const {
    return frames_ >= loadFrames_ && !shared_->isHeld(file_);
}

void SimVideoStream::play() {
    // At the end of a video that does not loop, playing starts it over.
    if (!loop_ && position_ >= length_) position_ = 0;
    wantsPlay_ = true;
}

void SimVideoStream::pause() {
    wantsPlay_ = false;
}

bool SimVideoStream::isPlaying() const {
    return wantsPlay_ && canPlay() && (loop_ || position_ < length_);
}

void SimVideoStream::seek(double seconds) {
    position_ = std::clamp(seconds, 0.0, length_);
}

void SimVideoStream::advance(double dt) {
    // Frames play before this frame counts towards loading: a video that becomes able to play in a
    // frame advances from the next one.
    if (isPlaying()) {
        position_ += dt;
        if (position_ >= length_) {
            if (loop_) {
                position_ = std::fmod(position_, length_);
            } else {
                position_ = length_;
                wantsPlay_ = false;
            }
        }
    }
    ++frames_;
}

}  // namespace arbook
