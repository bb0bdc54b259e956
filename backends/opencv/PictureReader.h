#pragma once
// Reads a FrameSource's pictures on a thread of its own and makes each ready for the frame loop:
// the picture is read there (a video file's frame decoded), and converted there into the bytes the
// renderer draws, so the frame thread only swaps the newest ready picture in. A source that knows
// when its next picture falls due (a video file paced by the app's clock) is read one picture ahead,
// so the picture is normally ready by the frame in which it falls due.
//
// Taking a file's picture is done one of two ways. `waitForDue` off (interactive runs): take() never
// waits; a picture not ready yet comes in a later frame. On (runs on the virtual clock): take() hands
// out exactly what the source itself gives when polled at that time, waiting for it when it is not
// ready yet, so that every run sees the same pictures on the same frames on any machine.
//
// A camera keeps a thread of its own for the device (CameraFrameSource), so polling it never waits;
// it is polled when a frame asks, and that frame takes the answer, waiting only for its conversion.
//
// A build without threads (ARBOOK_SINGLE_THREADED) reads the picture inside take(), when it is due.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "backends/opencv/FrameSource.h"
#include "platform/media/PixelFrame.h"

namespace arbook {

class PictureReader {
public:
    enum class Taken { Nothing, Picture, Ended };

    // Starts reading `source`, converting its pictures into `order` until told otherwise.
    PictureReader(std::unique_ptr<FrameSource> source, bool waitForDue, PixelOrder order = PixelOrder::Rgba);
    // Stops the thread after the picture it is reading, and joins it.
    ~PictureReader();
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // Frame thread, once a frame at app time `time` (which never goes back): Picture when a picture
    // is due that was not handed out before, with `bgr` the source's picture and `shown`'s size,
    // order and bytes replaced by it (whole: its old bytes go back to the reader for reuse; its
    // serial is the caller's); Ended once the source has ended and every picture was handed out;
    // else Nothing.
    Taken take(double time, cv::Mat& bgr, PixelFrame& shown);
    // The order of the pictures converted from now on (a picture already converted keeps its own).
    void setOrder(PixelOrder order);
    // Blocks until the reader has read what it can for now: a picture is waiting, the source has
    // ended, or no frame has asked for more. For tests; the frame loop never calls it.
    void waitIdle();

    // The source's name and pacing, which never change (its pictures are the reader's alone).
    const std::string& name() const { return source_->name(); }
    bool pacedByAppClock() const { return source_->pacedByAppClock(); }

private:
    // A picture read and converted, waiting to be taken.
    struct Ready {
        bool full = false;
        cv::Mat bgr;
        int width = 0, height = 0;
        PixelOrder order = PixelOrder::Rgba;
        std::vector<std::uint8_t> bytes;
        double from = 0;      // app time at which it falls due
        double until = 0;     // app time at which the source's next one falls due (infinity: unknown)
    };

    void run();
    // Whether there is a picture to read now: none is waiting, the source has not ended, and either
    // its next one can be read ahead or a frame has asked since the last poll.
    bool wantsRead() const;
    // Polls the source once and stores what came; `lock` (held on entry and on return) is let go
    // while reading and converting.
    void readOne(std::unique_lock<std::mutex>& lock);

    std::unique_ptr<FrameSource> source_;
    const bool waitForDue_;
    const bool camera_;  // the source follows the wall clock: a frame takes the answer to its own poll

    mutable std::mutex mutex_;
    std::condition_variable wake_;       // the reader waits on it
    std::condition_variable delivered_;  // a waiting take() waits on it
    Ready ready_;                        // under mutex_, as is everything below
    std::vector<std::uint8_t> spare_;    // bytes handed back by the frame thread, for the next picture
    PixelOrder order_;
    std::optional<double> next_;         // the source's next picture time after the last poll
    double asked_;                       // the latest app time a frame has reached
    double polledAt_;                    // the app time of the last poll
    bool reading_ = false;
    bool ended_ = false;
    double endedAt_ = 0;  // the poll time at which the source was found ended
    bool stopping_ = false;
#if !ARBOOK_SINGLE_THREADED
    std::thread thread_;  // last: started when everything else is ready
#endif
};

}  // namespace arbook
