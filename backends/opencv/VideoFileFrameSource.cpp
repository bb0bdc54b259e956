#include "backends/opencv/VideoFileFrameSource.h"

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <filesystem>
#include <system_error>

namespace arbook {

VideoFileFrameSource::VideoFileFrameSource(std::string path, cv::VideoCapture capture, double fps)
    : path_(std::move(path)), capture_(std::move(capture)), fps_(fps) {}

std::unique_ptr<VideoFileFrameSource> VideoFileFrameSource::open(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot open video file " + path + ": no such file";
        return nullptr;
    }
    cv::VideoCapture capture;
    try {
        // FFmpeg only: letting OpenCV try every backend on a file that is not a video probes camera
        // libraries (FireWire, USB) that have nothing to do with a file.
        capture.open(path, cv::CAP_FFMPEG);
    } catch (const cv::Exception& e) {
        error = "cannot open video file " + path + ": " + e.what();
        return nullptr;
    }
    cv::Mat first;
    if (!capture.isOpened() || !capture.read(first) || first.empty()) {
        error = "cannot open video file " + path + ": not a video that can be decoded";
        return nullptr;
    }
    double fps = capture.get(cv::CAP_PROP_FPS);
    if (!std::isfinite(fps) || fps <= 0 || fps > 1000) fps = kDefaultFps;
    std::unique_ptr<VideoFileFrameSource> source(new VideoFileFrameSource(path, std::move(capture), fps));
    source->next_ = std::move(first);
    source->decoded_ = 0;
    return source;
}

cv::Mat VideoFileFrameSource::poll(double time) {
    if (ended_) return {};
    // The small epsilon keeps a frame due exactly at `time` from slipping to the next tick through
    // rounding of the accumulated clock.
    const auto due = static_cast<long long>(std::floor(std::max(0.0, time) * fps_ + 1e-6));
    if (due <= shown_) return {};
    while (decoded_ < due) {
        cv::Mat frame;
        if (!capture_.read(frame) || frame.empty()) {
            ended_ = true;
            next_.release();
            return {};
        }
        next_ = std::move(frame);
        ++decoded_;
    }
    shown_ = decoded_;
    if (next_.channels() == 1) {
        cv::Mat bgr;
        cv::cvtColor(next_, bgr, cv::COLOR_GRAY2BGR);
        return bgr;
    }
    return next_.clone();
}

}  // namespace arbook
