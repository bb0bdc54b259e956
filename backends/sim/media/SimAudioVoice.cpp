/*
 * Moves a playback position by frame time, and keeps each voice listed in the shared data from
 * construction to destruction, so the list holds no dead pointers.
 */
#include "backends/sim/media/SimAudioVoice.h"

#include <algorithm>
#include <cmath>

namespace arbook {

SimAudioVoice::SimAudioVoice(std::shared_ptr<SimAudioShared> shared, std::filesystem::path file,
                             double length)
    : shared_(std::move(shared)), file_(std::move(file)), length_(length) {
    shared_->voices.push_back(this);
}

SimAudioVoice::~SimAudioVoice() {
    std::erase(shared_->voices, this);
}

void SimAudioVoice::seek(double seconds) {
    position_ = std::clamp(seconds, 0.0, length_);
}

void SimAudioVoice::advance(double dt) {
    if (!playing_) return;
    position_ += dt;
    if (position_ < length_) return;
    ++ended_;
    if (loop_) {
        // Keeps the overshoot: at length 2, 1.9 plus 0.3 gives 2.2 and wraps to 0.2.
        position_ = std::fmod(position_, length_);
    } else {
        playing_ = false;
        position_ = 0;
    }
}

}  // namespace arbook
