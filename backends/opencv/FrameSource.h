#pragma once
// Where the camera tracker's pictures come from: a live camera or a video file.
//
// One thread at a time polls a source with the app's time (in the app, the PictureReader's thread);
// a source hands back a picture only when there is a new one, so the tracker and the camera feed see
// each picture once.

#include <memory>
#include <optional>
#include <opencv2/core.hpp>
#include <string>

namespace arbook {

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The newest picture due at app time `time` (seconds) if it was not handed out before, else an
    // empty Mat. BGR, 8 bits per channel. Never blocks on the device.
    virtual cv::Mat poll(double time) = 0;
    // The earliest app time at which poll() hands out a picture again, for a source that knows it in
    // advance (a video file on the app's clock): poll() at any earlier time gives nothing, and poll()
    // at exactly that time gives the next picture. Empty when it cannot be known (a camera) or when
    // the source has ended.
    virtual std::optional<double> nextPictureTime() const { return std::nullopt; }
    // True once no picture will come any more (end of the file, the camera gone).
    virtual bool ended() const = 0;
    // True when the pictures follow the app's clock (a file: the same pictures on every machine), false
    // when they follow the wall clock (a camera).
    virtual bool pacedByAppClock() const = 0;
    // The camera or file read from, for messages.
    virtual const std::string& name() const = 0;
};

// Opens `device`: a camera when it is a device number ("0") or a V4L2 device path ("/dev/video2"),
// else a video file, which starts again at its end when `loopVideo`. Nullptr, with `error` naming the
// device and the reason, when it cannot be opened.
std::unique_ptr<FrameSource> openFrameSource(const std::string& device, std::string& error, bool loopVideo = false);

// Whether `device` names a camera rather than a file (a device number or a /dev/video path).
bool namesCamera(const std::string& device);

}  // namespace arbook
