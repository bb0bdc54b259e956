#pragma once
// Pictures from a live camera (V4L2 through OpenCV's videoio). Reading a camera blocks until its next
// picture, so a worker thread reads it and keeps only the newest picture; the main thread takes that
// one without waiting. When the camera stops delivering (unplugged), the source ends.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <opencv2/videoio.hpp>
#include <string>
#include <thread>

#include "backends/opencv/FrameSource.h"

namespace arbook {

class CameraFrameSource : public FrameSource {
public:
    // Opens the camera `device` (a device number or a /dev/video path) and starts reading it; nullptr
    // with `error` naming the camera when it cannot be opened.
    static std::unique_ptr<CameraFrameSource> open(const std::string& device, std::string& error);
    // Stops the reader (after the picture it is waiting for) and joins it.
    ~CameraFrameSource() override;

    cv::Mat poll(double time) override;
    bool ended() const override { return ended_.load(); }
    bool pacedByAppClock() const override { return false; }
    const std::string& name() const override { return device_; }

private:
    CameraFrameSource(std::string device, cv::VideoCapture capture);
    void run();

    std::string device_;
    cv::VideoCapture capture_;  // used by the reader thread only once it runs

    std::mutex mutex_;
    cv::Mat newest_;               // under mutex_
    std::uint64_t serial_ = 0;     // under mutex_: pictures read so far
    std::uint64_t taken_ = 0;      // main thread: serial of the picture handed out last
    std::atomic<bool> stopping_{false}, ended_{false};
    std::thread reader_;  // last: started when everything else is ready
};

}  // namespace arbook
