#pragma once
// The camera of the browser app: the browser's camera (getUserMedia) as a source of the camera
// tracker's pictures. The page asks for the camera once; its pictures play in a <video> element of
// their own (MediaElements), and poll() copies the newest one, when there is a new one, into the
// tracker's picture (RGBA from the page, BGR for the tracker) without waiting for anything.
//
// A camera the browser will not give (no camera, permission refused, not a secure page) ends the
// source with the browser's reason in the log; so does a camera that goes away (its track ends).

#include <cstdint>
#include <string>
#include <vector>

#include "backends/opencv/FrameSource.h"

namespace arbook {

class Log;

class BrowserCameraSource : public FrameSource {
public:
    // Asks the browser for a camera of about `width` x `height` (facing the page: the back camera of
    // a phone). `log` must outlive the source.
    BrowserCameraSource(Log& log, int width = 640, int height = 480);
    ~BrowserCameraSource() override;

    cv::Mat poll(double time) override;
    bool ended() const override { return ended_; }
    bool pacedByAppClock() const override { return false; }
    const std::string& name() const override { return name_; }

private:
    Log& log_;
    std::string name_ = "the browser's camera";
    int element_;
    std::vector<std::uint8_t> rgba_;
    bool ended_ = false;
};

}  // namespace arbook
