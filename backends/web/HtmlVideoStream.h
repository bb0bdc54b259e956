#pragma once
// One video of the browser app, played by a <video> element of the page (MediaElements). The
// browser paces it by its own clock, as the desktop's decoder follows the wall clock in the
// interactive app; update() takes the element's newest picture once per frame for the renderer.

#include <string>

#include "platform/media/PixelFrame.h"
#include "platform/media/VideoStream.h"

namespace arbook {

class Log;

class HtmlVideoStream : public VideoStream {
public:
    HtmlVideoStream(int element, std::string file, Log& log) : element_(element), file_(std::move(file)), log_(log) {}
    ~HtmlVideoStream() override;
    HtmlVideoStream(const HtmlVideoStream&) = delete;
    HtmlVideoStream& operator=(const HtmlVideoStream&) = delete;

    bool canPlay() const override;
    void play() override;
    void pause() override;
    bool isPlaying() const override;
    double position() const override;
    void seek(double seconds) override;
    double length() const override;
    void setLoop(bool loop) override;
    const PixelFrame* currentFrame() const override { return frame_.empty() ? nullptr : &frame_; }

    // Once per frame (FramePhase::Events): the newest picture, and what went wrong, into the log.
    void update();

private:
    int element_;
    std::string file_;
    Log& log_;
    PixelFrame frame_;
};

}  // namespace arbook
