#pragma once
// The sim AudioBackend (see SimMedia.h): opens any existing file without reading it; its voices
// advance with the clock in the platform-events phase of every frame.

#include <memory>
#include <string>
#include <vector>

#include "backends/sim/media/SimAudioVoice.h"
#include "platform/media/AudioBackend.h"

namespace arbook {

class App;

class SimAudioBackend : public AudioBackend {
public:
    // Adds the phase hook that advances the voices to `app`.
    explicit SimAudioBackend(App& app);

    std::unique_ptr<AudioVoice> open(const std::filesystem::path& file, std::string& error) override;

    // Every open voice, oldest first (stopped ones too).
    const std::vector<SimAudioVoice*>& voices() const { return shared_->voices; }
    // How many voices are playing now.
    int playingCount() const;

private:
    App& app_;
    std::shared_ptr<SimAudioShared> shared_ = std::make_shared<SimAudioShared>();
};

}  // namespace arbook
