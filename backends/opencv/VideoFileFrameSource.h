#pragma once
// Pictures from a video file, paced by the app's clock: frame i is due at i / fps seconds of app
// time, so a run under the virtual clock sees the same pictures on every machine however fast it
// ticks. Frames whose time has passed unseen are skipped. After the last frame the source ends, or,
// when it loops, starts again from the file's first frame (the clock runs on: no frame is due twice).

#include <memory>
#include <opencv2/videoio.hpp>
#include <string>

#include "backends/opencv/FrameSource.h"

namespace arbook {

class VideoFileFrameSource : public FrameSource {
public:
    // Frames per second assumed when the file does not tell.
    static constexpr double kDefaultFps = 30;

    // Opens `path`; nullptr with `error` naming the file and the reason when it cannot be read. A
    // source that loops never ends while its file can be read again from the start.
    static std::unique_ptr<VideoFileFrameSource> open(const std::string& path, std::string& error, bool loop = false);

    cv::Mat poll(double time) override;
    std::optional<double> nextPictureTime() const override;
    bool ended() const override { return ended_; }
    bool pacedByAppClock() const override { return true; }
    const std::string& name() const override { return path_; }

    // The file's frame rate (kDefaultFps when it gives none).
    double fps() const { return fps_; }
    // Index of the frame handed out last, counting on over loops; -1 before the first.
    long long frameIndex() const { return shown_; }
    // Times the file has been started again from its beginning.
    int loops() const { return loops_; }

private:
    VideoFileFrameSource(std::string path, cv::VideoCapture capture, double fps, bool loop);
    // The next frame of the file, starting it again at its end when looping; empty when none.
    cv::Mat readNext();
    // Index of the frame due at app time `time`.
    long long dueIndex(double time) const;

    std::string path_;
    cv::VideoCapture capture_;
    double fps_;
    bool loop_;
    int loops_ = 0;
    long long readThisPass_ = 0;  // frames read since the file was (re)started
    long long decoded_ = -1;  // index of the last frame read from the file
    long long shown_ = -1;    // index of the last frame handed out
    cv::Mat next_;            // the frame decoded last, until it is handed out
    bool ended_ = false;
};

}  // namespace arbook
