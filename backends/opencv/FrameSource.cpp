/*
 * Tells a camera from a video file by the spelling of the name alone and passes it to the matching
 * opener; the browser build opens neither.
 */
#include "backends/opencv/FrameSource.h"

#include <algorithm>
#include <cctype>

#if !ARBOOK_WEB
#include "backends/opencv/CameraFrameSource.h"
#include "backends/opencv/VideoFileFrameSource.h"
#endif

namespace arbook {

bool namesCamera(const std::string& device) {
    // all_of holds for an empty range, so without this an empty name would count as a camera.
    if (device.empty()) return false;
    // isdigit is undefined for negative values, which a plain char can give for non-ASCII bytes.
    if (std::all_of(device.begin(), device.end(), [](unsigned char c) { return std::isdigit(c); })) return true;
    return device.rfind("/dev/video", 0) == 0;
}

std::unique_ptr<FrameSource> openFrameSource(const std::string& device, std::string& error, bool loopVideo) {
    if (device.empty()) {
        error = "no camera or video file named";
        return nullptr;
    }
#if ARBOOK_WEB
    // OpenCV's videoio is not in the browser build: the page hands its camera's pictures over.
    (void)loopVideo;
    error = "cannot open " + device + ": the browser build reads no camera device or video file itself";
    return nullptr;
#else
    // A file named "12" is taken for a camera here; "./12" goes on to the video branch.
    if (namesCamera(device)) return CameraFrameSource::open(device, error);
    return VideoFileFrameSource::open(device, error, loopVideo);
#endif
}

}  // namespace arbook
