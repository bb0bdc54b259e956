#pragma once
// A sim video: it counts the frames since it was opened (it can play from the backend's load frame
// count on, unless held), and while playing its position advances by each frame's dt.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/VideoStream.h"

namespace arbook {

class SimVideoStream;

// What the sim video backend and its streams share, so neither outlives the other's data.
struct SimVideoShared {
    std::vector<SimVideoStream*> streams;  // open streams, in the order they were opened
    std::vector<std::string> held;         // paths held unable to play
    // Whether `file` is held: it equals a held path or ends with "/" and one.
    bool isHeld(const std::filesystem::path& file) const;
};

class SimVideoStream : public VideoStream {
public:
    // A stream of `file` that can play `loadFrames` frames from now, `length` seconds long.
    SimVideoStream(std::shared_ptr<SimVideoShared> shared, std::filesystem::path file, int loadFrames,
                   double length);
    ~SimVideoStream() override;
    SimVideoStream(const SimVideoStream&) = delete;
    SimVideoStream& operator=(const SimVideoStream&) = delete;

    bool canPlay() const override;
    void play() override;
    void pause() override;
    bool isPlaying() const override;
    double position() const override { return position_; }
    void seek(double seconds) override;
    double length() const override { return length_; }
    void setLoop(bool loop) override { loop_ = loop; }

    // One frame of dt seconds (the backend's phase hook).
    void advance(double dt);
    const std::filesystem::path& file() const { return file_; }
    // Frames counted since the stream was opened.
    int framesSinceOpen() const { return frames_; }
    // Whether play() was the last word (it plays, or will once it can).
    bool wantsPlay() const { return wantsPlay_; }
    bool looping() const { return loop_; }

private:
    std::shared_ptr<SimVideoShared> shared_;
    std::filesystem::path file_;
    int loadFrames_;
    double length_;
    int frames_ = 0;
    double position_ = 0;
    bool wantsPlay_ = false;
    bool loop_ = false;
};

}  // namespace arbook
