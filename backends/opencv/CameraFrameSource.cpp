/*
 * Reads a V4L2 camera on its own thread and passes pictures on through a single slot. run()
 * refills the slot and raises serial_, while poll() empties it and records the serial in taken_,
 * both under mutex_. The thread starts in the constructor, so open() constructs the object only
 * once the capture is open.
 */
#include "backends/opencv/CameraFrameSource.h"

#include <algorithm>
#include <cctype>

namespace arbook {

CameraFrameSource::CameraFrameSource(std::string device, cv::VideoCapture capture)
    : device_(std::move(device)), capture_(std::move(capture)) {
    reader_ = std::thread([this] { run(); });
}

CameraFrameSource::~CameraFrameSource() {
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
}

std::unique_ptr<CameraFrameSource> CameraFrameSource::open(const std::string& device, std::string& error) {
    cv::VideoCapture capture;
    try {
        // A number too large for int makes std::stoi throw, which the catch below reports like a
        // failed open.
        const bool number = !device.empty() && std::all_of(device.begin(), device.end(), [](unsigned char c) { return std::isdigit(c); });
        if (number) {
            capture.open(std::stoi(device), cv::CAP_V4L2);
        } else {
            capture.open(device, cv::CAP_V4L2);
        }
    } catch (const std::exception& e) {
        error = "cannot open camera " + device + ": " + e.what();
        return nullptr;
    }
    if (!capture.isOpened()) {
        error = "cannot open camera " + device + ": no such camera, or it is busy";
        return nullptr;
    }
    return std::unique_ptr<CameraFrameSource>(new CameraFrameSource(device, std::move(capture)));
}

cv::Mat CameraFrameSource::poll(double) {
    std::lock_guard lock(mutex_);
    // If serial_ went from 4 to 7 since the last poll, this one returns picture 7 and the next
    // returns an empty Mat.
    if (serial_ == taken_ || newest_.empty()) return {};
    taken_ = serial_;
    return std::move(newest_);
}

void CameraFrameSource::run() {
    while (!stopping_) {
        cv::Mat frame;
        bool ok = false;
        try {
            ok = capture_.read(frame) && !frame.empty();
        } catch (const cv::Exception&) {
            ok = false;
        }
        // One failed read ends the source for good, as nothing restarts the loop.
        if (!ok) break;
        // Locked only after the blocking read, so poll() never waits for the camera.
        std::lock_guard lock(mutex_);
        newest_ = std::move(frame);  // an older picture not yet taken is dropped: only the newest counts
        ++serial_;
    }
    ended_ = true;
}

}  // namespace arbook
