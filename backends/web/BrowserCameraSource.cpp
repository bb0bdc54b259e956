/*
 * Copies a playing camera element's newest picture into a BGR matrix. poll() first turns the
 * element's state into a decision: refused or gone sets ended_, so the reason is logged once and
 * later calls return at the top. While the permission question is open, or no new picture has
 * come, the result is an empty matrix.
 */
#include "backends/web/BrowserCameraSource.h"

#include <opencv2/imgproc.hpp>

#include "backends/web/MediaElements.h"
#include "platform/Log.h"

namespace arbook {

BrowserCameraSource::BrowserCameraSource(Log& log, int width, int height)
    : log_(log), element_(media::openCamera(width, height)) {}

BrowserCameraSource::~BrowserCameraSource() { media::close(element_); }

cv::Mat BrowserCameraSource::poll(double) {
    if (ended_) return {};
    switch (media::cameraState(element_)) {
        case media::CameraState::Refused:
            ended_ = true;
            log_.error("camera: the browser gives no camera: " + media::takeError(element_));
            return {};
        case media::CameraState::Gone:
            ended_ = true;
            log_.warning("camera: the browser's camera has gone");
            return {};
        case media::CameraState::Asking:
            return {};
        case media::CameraState::Delivering:
            break;
    }
    int width = 0, height = 0;
    if (!media::takePicture(element_, width, height, rgba_)) return {};
    cv::Mat bgr;
    // The inner matrix only wraps rgba_, rows before columns; cvtColor fills bgr's own memory, so
    // the next poll() may overwrite rgba_.
    cv::cvtColor(cv::Mat(height, width, CV_8UC4, rgba_.data()), bgr, cv::COLOR_RGBA2BGR);
    return bgr;
}

}  // namespace arbook
