#pragma once
// One opened video, as a video backend plays it. The backend advances it with the app's clock;
// a VideoPlayer drives it.

#include "platform/media/PixelFrame.h"

namespace arbook {

class VideoStream {
public:
    virtual ~VideoStream() = default;

    // Whether the video has loaded far enough to start now.
    virtual bool canPlay() const = 0;
    // Starts or resumes. Before the video can play, it starts as soon as it can. At the end of a
    // video that does not loop, it starts again from the beginning.
    virtual void play() = 0;
    // Holds the current frame; a start that was waiting for the video is dropped.
    virtual void pause() = 0;
    // Whether frames are advancing now.
    virtual bool isPlaying() const = 0;
    // Seconds from the start.
    virtual double position() const = 0;
    // Moves to `seconds` (clamped to the video), playing or not.
    virtual void seek(double seconds) = 0;
    // Seconds; infinity when unknown. A video that does not loop stops at its end, holding the
    // last frame.
    virtual double length() const = 0;
    virtual void setLoop(bool loop) = 0;
    // The picture to show now, for a backend that decodes pictures (nullptr for one that does not,
    // like the headless one). Main thread; valid until the stream is next advanced or destroyed.
    virtual const PixelFrame* currentFrame() const { return nullptr; }
};

}  // namespace arbook
