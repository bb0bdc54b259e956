#pragma once
// A sim sound: while playing its position advances by each frame's dt; at the end of a clip that
// does not loop it stops and rewinds to 0.

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/media/AudioVoice.h"

namespace arbook {

class SimAudioVoice;

// What the sim audio backend and its voices share.
struct SimAudioShared {
    std::vector<SimAudioVoice*> voices;  // every open voice, oldest first
};

class SimAudioVoice : public AudioVoice {
public:
    // A stopped voice of `file`, `length` seconds long.
    SimAudioVoice(std::shared_ptr<SimAudioShared> shared, std::filesystem::path file, double length);
    ~SimAudioVoice() override;
    SimAudioVoice(const SimAudioVoice&) = delete;
    SimAudioVoice& operator=(const SimAudioVoice&) = delete;

    void play() override { playing_ = true; }
    void pause() override { playing_ = false; }
    bool isPlaying() const override { return playing_; }
    double position() const override { return position_; }
    void seek(double seconds) override;
    double length() const override { return length_; }
    void setLoop(bool loop) override { loop_ = loop; }
    void setVolume(float volume) override { volume_ = volume; }

    // One frame of dt seconds (the backend's phase hook).
    void advance(double dt);
    const std::filesystem::path& file() const { return file_; }
    float volume() const { return volume_; }
    bool looping() const { return loop_; }
    // How often the clip ran to its end.
    int timesEnded() const { return ended_; }

private:
    std::shared_ptr<SimAudioShared> shared_;
    std::filesystem::path file_;
    double length_;
    double position_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    float volume_ = 1;
    int ended_ = 0;
};

}  // namespace arbook
