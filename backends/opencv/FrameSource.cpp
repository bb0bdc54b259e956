#include "backends/opencv/FrameSource.h"

#include <algorithm>
#include <cctype>

#include "backends/opencv/CameraFrameSource.h"
#include "backends/opencv/VideoFileFrameSource.h"

namespace arbook {

bool namesCamera(const std::string& device) {
    if (device.empty()) return false;
    if (std::all_of(device.begin(), device.end(), [](unsigned char c) { return std::isdigit(c); })) return true;
    return device.rfind("/dev/video", 0) == 0;
}

std::unique_ptr<FrameSource> openFrameSource(const std::string& device, std::string& error, bool loopVideo) {
    if (device.empty()) {
        error = "no camera or video file named";
        return nullptr;
    }
    if (namesCamera(device)) return CameraFrameSource::open(device, error);
    return VideoFileFrameSource::open(device, error, loopVideo);
}

}  // namespace arbook
