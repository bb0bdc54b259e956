#include "backends/opencv/VideoFileFrameSource.h"

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <filesystem>
#include <system_error>

namespace arbook {

VideoFileFrameSource::VideoFileFrameSource(std::string path, cv::VideoCapture capture, double fps, bool loop)
    : path_(std::move(path)), capture_(std::move(capture)), fps_(fps), loop_(loop) {}

std::unique_ptr<VideoFileFrameSource> VideoFileFrameSource::open(const std::string& path, std::string& error, bool loop) {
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
    std::unique_ptr<VideoFileFrameSource> source(new VideoFileFrameSource(path, std::move(capture), fps, loop));
    source->next_ = std::move(first);
    source->decoded_ = 0;
    source->readThisPass_ = 1;
    return source;
}

cv::Mat VideoFileFrameSource::readNext() {
    cv::Mat frame;
    try {
        if (capture_.read(frame) && !frame.empty()) {
            ++readThisPass_;
            return frame;
        }
        // The end of the file. Looping opens it again rather than seeking: seeking to frame 0 is not
        // exact in every container. A pass that gave no frame at all (the file gone or changed) ends
        // the source instead of trying again for ever.
        if (!loop_ || readThisPass_ == 0) return {};
        capture_.release();
        readThisPass_ = 0;
        if (!capture_.open(path_, cv::CAP_FFMPEG) || !capture_.read(frame) || frame.empty()) return {};
    } catch (const cv::Exception&) {
        return {};
    }
    ++loops_;
    ++readThisPass_;
    return frame;
}

long long VideoFileFrameSource::dueIndex(double time) const {
    // The small epsilon keeps a frame due exactly at `time` from slipping to the next tick through
    // rounding of the accumulated clock.
    return static_cast<long long>(std::floor(std::max(0.0, time) * fps_ + 1e-6));
}

std::optional<double> VideoFileFrameSource::nextPictureTime() const {
    if (ended_) return std::nullopt;
    const long long next = shown_ + 1;
    if (next == 0) return 0.0;
    // The least time that dueIndex() puts at the next frame: an estimate, then moved by single steps
    // of the double so that it agrees with dueIndex's own rounding exactly.
    double t = (static_cast<double>(next) - 1e-6) / fps_;
    while (dueIndex(t) < next) t = std::nextafter(t, HUGE_VAL);
    while (t > 0 && dueIndex(std::nextafter(t, 0.0)) >= next) t = std::nextafter(t, 0.0);
    return t;
}

cv::Mat VideoFileFrameSource::poll(double time) {
    if (ended_) return {};
    const long long due = dueIndex(time);
    if (due <= shown_) return {};
    while (decoded_ < due) {
        cv::Mat frame = readNext();
        if (frame.empty()) {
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
    // Each frame is read into a Mat of its own and never handed out again: it goes as it is.
    cv::Mat picture;
    std::swap(picture, next_);
    return picture;
}

}  // namespace arbook
