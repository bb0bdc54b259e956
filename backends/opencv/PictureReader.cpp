#include "backends/opencv/PictureReader.h"

#include <exception>
#include <limits>

#include "backends/opencv/PictureToFrame.h"

namespace arbook {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
}

PictureReader::PictureReader(std::unique_ptr<FrameSource> source, bool waitForDue, PixelOrder order)
    : source_(std::move(source)), waitForDue_(waitForDue), camera_(!source_->pacedByAppClock()), order_(order), next_(source_->nextPictureTime()),
      asked_(-kNever), polledAt_(-kNever) {
#if !ARBOOK_SINGLE_THREADED
    thread_ = std::thread([this] { run(); });
#endif
}

PictureReader::~PictureReader() {
#if !ARBOOK_SINGLE_THREADED
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
#endif
}

void PictureReader::setOrder(PixelOrder order) {
    std::lock_guard lock(mutex_);
    order_ = order;
}

void PictureReader::waitIdle() {
    std::unique_lock lock(mutex_);
#if ARBOOK_SINGLE_THREADED
    while (wantsRead()) readOne(lock);
#else
    delivered_.wait(lock, [this] { return !reading_ && !wantsRead(); });
#endif
}

bool PictureReader::wantsRead() const {
    return !ready_.full && !ended_ && !reading_ && (next_.has_value() || asked_ > polledAt_);
}

void PictureReader::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || wantsRead(); });
        if (stopping_) return;
        readOne(lock);
    }
}

void PictureReader::readOne(std::unique_lock<std::mutex>& lock) {
    // Ahead: the next picture at the time it falls due. Behind (a frame has passed that time, or a
    // camera): whatever the source gives at the latest time a frame has reached.
    const double at = next_ ? std::max(asked_, *next_) : asked_;
    const PixelOrder order = order_;
    std::vector<std::uint8_t> bytes = std::move(spare_);
    reading_ = true;
    lock.unlock();
    cv::Mat picture;
    std::optional<double> next;
    bool ended = false;
    try {
        picture = source_->poll(at);
        next = source_->nextPictureTime();
        ended = picture.empty() && source_->ended();
        if (!picture.empty()) convertPicture(picture, order, bytes);
    } catch (const std::exception&) {
        // A source that throws cannot be read any further: it ends, as an unplugged camera does.
        picture.release();
        next.reset();
        ended = true;
    }
    lock.lock();
    reading_ = false;
    polledAt_ = at;
    next_ = next;
    if (!picture.empty()) {
        ready_.full = true;
        ready_.width = picture.cols;
        ready_.height = picture.rows;
        ready_.bgr = std::move(picture);
        ready_.order = order;
        ready_.bytes = std::move(bytes);
        ready_.from = at;
        ready_.until = next.value_or(kNever);
    } else {
        spare_ = std::move(bytes);
        if (ended) {
            ended_ = true;
            endedAt_ = at;
        }
    }
    delivered_.notify_all();
}

PictureReader::Taken PictureReader::take(double time, cv::Mat& bgr, PixelFrame& shown) {
    std::unique_lock lock(mutex_);
    if (time > asked_) {
        asked_ = time;
        wake_.notify_one();
    }
    for (;;) {
        if (ready_.full) {
            if (ready_.from > time) return Taken::Nothing;
            if (!waitForDue_ || camera_ || time < ready_.until) {
                bgr = std::move(ready_.bgr);
                shown.width = ready_.width;
                shown.height = ready_.height;
                shown.order = ready_.order;
                std::swap(shown.rgba, ready_.bytes);
                spare_ = std::move(ready_.bytes);  // the frame's old bytes, for the picture after next
                ready_.full = false;
                wake_.notify_one();
                return Taken::Picture;
            }
            // Read ahead, but a later picture is due by now: the source gives that one at this time,
            // so it is read in this one's place (which the frame would have skipped as well).
            ready_.full = false;
            ready_.bgr.release();
            spare_ = std::move(ready_.bytes);
            wake_.notify_one();
            continue;
        }
        // The end is reported at the time a next picture would have been due, not when read ahead.
        if (ended_) return time >= endedAt_ ? Taken::Ended : Taken::Nothing;
        // The source says when its next picture comes, and that is later.
        if (!reading_ && next_ && *next_ > time) return Taken::Nothing;
        // A camera polled at this time already, with nothing new.
        if (!reading_ && !next_ && polledAt_ >= time) return Taken::Nothing;
#if ARBOOK_SINGLE_THREADED
        readOne(lock);
#else
        if (!waitForDue_ && !camera_) return Taken::Nothing;
        delivered_.wait(lock);
#endif
    }
}

}  // namespace arbook
