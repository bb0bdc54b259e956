/*
 * Decodes one video on its own thread and hands the pictures over through a queue. run() opens the
 * file, then repeats one round: sleep until there is room or a request, carry out a seek or loop,
 * or else decode a picture, convert it and push it. Requests from the main thread are flags set
 * under mutex_ and followed by a notify on wake_; results travel back through the queue, ended_
 * and the atomics, with delivered_ waking a waiting reader. The FFmpeg contexts have no lock, so
 * just the thread that opened them may touch them.
 */
#include "backends/ffmpeg/FfmpegVideoDecoder.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "backends/ffmpeg/FfmpegLimits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace arbook {

// Everything FFmpeg allocates for one open file. The free functions accept null, so the destructor
// also cleans up after an openFile() that gave up halfway.
struct FfmpegVideoDecoder::Codec {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* held = nullptr;  // while seeking: the latest picture at or before the target
    int stream = -1;
    double timeBase = 0;
    // In ticks of timeBase; it is subtracted from each timestamp so that the video begins at 0 s
    // even when the file's clock does not.
    std::int64_t startTime = 0;
    // Stands in for the spacing of pictures without a timestamp when FFmpeg cannot guess a frame
    // rate.
    double frameDuration = 1.0 / 25;
    double lastPts = -1;
    bool draining = false;  // the end of the file was sent to the decoder
    bool canSeek = true;

    ~Codec() {
        av_frame_free(&held);
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
};

// The length starts as infinity because the main thread may ask for it before the file is open.
FfmpegVideoDecoder::FfmpegVideoDecoder(std::filesystem::path file)
    : file_(std::move(file)), length_(std::numeric_limits<double>::infinity()) {}

// Defined here because Codec is incomplete in the header. It neither stops nor joins anything:
// run() must have returned, which the stream ensures by giving its thread a shared_ptr to the
// decoder.
FfmpegVideoDecoder::~FfmpegVideoDecoder() = default;

// FFmpeg polls this during blocking reads; a result of 1 makes the read give up, so stop() need
// not wait for a slow file.
int FfmpegVideoDecoder::interrupted(void* self) {
    return static_cast<FfmpegVideoDecoder*>(self)->stop_.load() ? 1 : 0;
}

void FfmpegVideoDecoder::stop() {
    {
        // stop_ is atomic, yet it is set under the lock: otherwise a thread that had just tested
        // its wait condition could miss the notify and sleep on.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    delivered_.notify_all();
}

std::string FfmpegVideoDecoder::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// Error text and status change under one lock, so whoever sees Failed and then calls error() gets
// the full text. Clearing the queue means no picture is delivered after a failure.
void FfmpegVideoDecoder::fail(const std::string& error) {
    {
        std::lock_guard lock(mutex_);
        error_ = error;
        queue_.clear();
        status_ = Status::Failed;
    }
    delivered_.notify_all();
}

// Keeps just the latest request: a second seek overwrites one not yet begun. A picture still being
// decoded meanwhile is pushed with the old generation, and takeDue() drops it as stale.
void FfmpegVideoDecoder::seek(double seconds, std::uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        seekPending_ = true;
        seekTarget_ = seconds;
        seekGeneration_ = generation;
    }
    wake_.notify_all();
}

void FfmpegVideoDecoder::setLoop(bool loop) {
    {
        std::lock_guard lock(mutex_);
        loop_ = loop;
    }
    // Wakes a thread asleep at the end of the video, which can now go round again.
    wake_.notify_all();
}

std::size_t FfmpegVideoDecoder::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

FfmpegVideoDecoder::Wait FfmpegVideoDecoder::waitForPictures(std::uint64_t generation, int pass,
                                                             double position,
                                                             std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    Wait result = Wait::TimedOut;
    delivered_.wait_until(lock, deadline, [&] {
        if (stop_ || status_ == Status::Failed || (ended_ && endedGeneration_ == generation)) {
            result = Wait::Settled;
            return true;
        }
        // Pictures are queued in playing order, so the first one of this generation settles the
        // question: if it is not due, none behind it is.
        for (const DecodedPicture& p : queue_) {
            if (p.generation != generation) continue;
            const bool due = p.pass < pass || (p.pass == pass && p.pts <= position + 1e-9);
            result = due ? Wait::Due : Wait::Settled;
            return true;
        }
        return false;
    });
    return result;
}

bool FfmpegVideoDecoder::takeDue(std::uint64_t generation, int pass, double position, DecodedPicture& out) {
    bool taken = false;
    bool popped = false;
    {
        std::lock_guard lock(mutex_);
        // `out` comes in with the buffer of an earlier picture, which goes back to push() for
        // reuse. The test lets spare_ grow to 5 buffers at most; an empty one is not worth
        // keeping.
        auto recycle = [&](std::vector<std::uint8_t>&& buffer) {
            if (buffer.capacity() > 0 && spare_.size() <= kQueueCapacity) spare_.push_back(std::move(buffer));
        };
        while (!queue_.empty()) {
            DecodedPicture& front = queue_.front();
            const bool stale = front.generation < generation;
            // A picture left from an earlier pass is due whatever its time, since playback has
            // looped past it. The 1e-9 absorbs rounding in the summed position.
            const bool due = front.generation == generation &&
                             (front.pass < pass || (front.pass == pass && front.pts <= position + 1e-9));
            if (!stale && !due) break;
            // The loop goes on past the first hit, so late pictures are skipped: at position 0.10
            // with 0.00, 0.04, 0.08 and 0.12 queued, `out` ends as 0.08 and 0.12 stays.
            if (due) {
                recycle(std::move(out.rgba));
                out = std::move(front);
                taken = true;
            } else {
                recycle(std::move(front.rgba));
            }
            queue_.pop_front();
            popped = true;
        }
    }
    // Room in the queue: the decoder may be waiting for it.
    if (popped) wake_.notify_all();
    return taken;
}

// The error texts continue a sentence that takeError() begins with the file name, hence "has no
// video stream". On failure the half-filled codec_ is left for the caller to reset.
bool FfmpegVideoDecoder::openFile(std::string& error) {
    codec_ = std::make_unique<Codec>();
    Codec& c = *codec_;
    c.format = avformat_alloc_context();
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    c.held = av_frame_alloc();
    if (!c.format || !c.packet || !c.frame || !c.held) {
        error = "out of memory";
        return false;
    }
    // Must be set before the open call, which already reads from the file; that is why the context
    // is allocated by hand.
    c.format->interrupt_callback = {&FfmpegVideoDecoder::interrupted, this};
    AVDictionary* options = nullptr;
    addDemuxerLimits(&options);
    // On failure this frees the context and nulls the pointer, so the destructor does not free it
    // twice. Options it did not use remain in the dictionary, which is freed either way.
    int r = avformat_open_input(&c.format, file_.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (r < 0) {
        error = "cannot be read as a video: " + ffmpegErrorText(r);
        return false;
    }
    if ((r = avformat_find_stream_info(c.format, nullptr)) < 0) {
        error = "has no readable streams: " + ffmpegErrorText(r);
        return false;
    }
    const AVCodec* codec = nullptr;
    c.stream = av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (c.stream < 0 || !codec) {
        error = c.stream == AVERROR_DECODER_NOT_FOUND ? "has no video stream this build can decode"
                                                      : "has no video stream";
        return false;
    }
    for (unsigned i = 0; i < c.format->nb_streams; ++i) {
        if (static_cast<int>(i) != c.stream) c.format->streams[i]->discard = AVDISCARD_ALL;
    }
    AVStream* st = c.format->streams[c.stream];
    // Checked before the decoder is opened, so an oversized video is refused before any picture is
    // allocated.
    if (!pictureSizeAllowed(st->codecpar->width, st->codecpar->height)) {
        error = "has a picture of " + std::to_string(st->codecpar->width) + "x" +
                std::to_string(st->codecpar->height) + ", beyond the allowed " +
                std::to_string(FfmpegLimits::kMaxPictureSide) + "x" +
                std::to_string(FfmpegLimits::kMaxPictureSide);
        return false;
    }
    c.decoder = avcodec_alloc_context3(codec);
    if (!c.decoder || avcodec_parameters_to_context(c.decoder, st->codecpar) < 0) {
        error = "decoder cannot be set up";
        return false;
    }
    // The size can change within a stream, so the decoder is given the area limit as well.
    c.decoder->max_pixels = FfmpegLimits::kMaxPictureArea;
    c.decoder->thread_count = 2;
    if ((r = avcodec_open2(c.decoder, codec, nullptr)) < 0) {
        error = "decoder cannot be opened: " + ffmpegErrorText(r);
        return false;
    }
    c.timeBase = av_q2d(st->time_base);
    c.startTime = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    const AVRational rate = av_guess_frame_rate(c.format, st, nullptr);
    // The inverse of the rate: 25/1 gives 0.04 s per picture.
    if (rate.num > 0 && rate.den > 0) c.frameDuration = av_q2d(av_inv_q(rate));
    c.canSeek = c.format->pb && (c.format->pb->seekable & AVIO_SEEKABLE_NORMAL);
    double length = std::numeric_limits<double>::infinity();
    // The container's duration counts microseconds, so 12,500,000 becomes 12.5 s; the stream's own
    // counts timeBase ticks. An unknown duration is negative and fails both tests, leaving
    // infinity.
    if (c.format->duration > 0) {
        length = static_cast<double>(c.format->duration) / AV_TIME_BASE;
    } else if (st->duration > 0) {
        length = static_cast<double>(st->duration) * c.timeBase;
    }
    // Stored before run() sets Ready, so a reader who sees Ready also sees the real length.
    length_ = length;
    return true;
}

// The next picture into codec_->frame: 0, AVERROR_EOF at the end, another error code on failure.
int FfmpegVideoDecoder::decodeNext() {
    Codec& c = *codec_;
    for (;;) {
        // Pictures are asked for first and packets fed only when the decoder runs dry, because one
        // packet may yield no picture or several.
        int r = avcodec_receive_frame(c.decoder, c.frame);
        if (r == 0 || r == AVERROR_EOF) return r;
        if (r != AVERROR(EAGAIN)) return r;
        // The decoder wants more input ("try again" is not an error).
        if (stop_) return AVERROR_EXIT;
        if (c.draining) return AVERROR_EOF;
        r = av_read_frame(c.format, c.packet);
        if (r == AVERROR(EAGAIN)) continue;
        if (r < 0) {
            // The end of the file, or a read error in a damaged one: what was decoded stands.
            if (stop_) return AVERROR_EXIT;
            c.draining = true;
            // A null packet tells the decoder that no more input follows, so it releases the
            // pictures it still holds back for reordering and then reports the end.
            avcodec_send_packet(c.decoder, nullptr);
            continue;
        }
        if (c.packet->stream_index == c.stream) {
            r = avcodec_send_packet(c.decoder, c.packet);
            // A damaged packet is skipped; the decoder takes up again at the next good one.
            if (r < 0 && r != AVERROR(EAGAIN) && r != AVERROR_INVALIDDATA) {
                av_packet_unref(c.packet);
                return r;
            }
        }
        av_packet_unref(c.packet);
    }
}

bool FfmpegVideoDecoder::rewindTo(double seconds) {
    Codec& c = *codec_;
    if (!c.canSeek) return false;
    // With ticks of 1/16384 s and a start of 1024, 2.5 s becomes 1024 + 40960 = 41984. The
    // backward flag picks a keyframe at or before that; if this fails, the start of the video is
    // tried.
    const auto ts = c.startTime + static_cast<std::int64_t>(std::floor(seconds / c.timeBase));
    if (av_seek_frame(c.format, c.stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(c.format, c.stream, c.startTime, AVSEEK_FLAG_BACKWARD) < 0) {
        return false;
    }
    // Drops pictures buffered from the old place and lifts the end-of-input state; without it a
    // drained decoder would accept no more packets.
    avcodec_flush_buffers(c.decoder);
    c.draining = false;
    c.lastPts = -1;
    return true;
}

// Converts codec_->frame and queues it. It does not test the capacity: run() waits for room first,
// and as the end of a seek pushes two pictures in one round, a queue of 3 can briefly reach 5.
bool FfmpegVideoDecoder::push(std::uint64_t generation, int pass, double pts, std::string& error) {
    Codec& c = *codec_;
    AVFrame* f = c.frame;
    if (!pictureSizeAllowed(f->width, f->height)) {
        error = "has a picture of " + std::to_string(f->width) + "x" + std::to_string(f->height) +
                ", beyond the allowed size";
        return false;
    }
    // Reuses the scaler while size and format stay the same, otherwise frees it and returns a new
    // one, so the old pointer must be replaced.
    c.scaler =
        sws_getCachedContext(c.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                             f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!c.scaler) {
        error = "pictures cannot be converted to RGBA";
        return false;
    }
    DecodedPicture picture;
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            picture.rgba = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    picture.generation = generation;
    picture.pass = pass;
    picture.pts = pts;
    picture.width = f->width;
    picture.height = f->height;
    // Four bytes a pixel without row padding: 1920x1080 takes 8,294,400 bytes. The conversion runs
    // outside the lock, so the main thread is not held up by it.
    picture.rgba.resize(static_cast<std::size_t>(f->width) * f->height * 4);
    std::uint8_t* dst[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {f->width * 4, 0, 0, 0};
    sws_scale(c.scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(picture));
    }
    delivered_.notify_all();
    return true;
}

void FfmpegVideoDecoder::markEnd(std::uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        // A video that loops goes on with its next pass: that is not an end to wait no more for.
        if (loop_ && codec_->canSeek) return;
        ended_ = true;
        endedGeneration_ = generation;
    }
    delivered_.notify_all();
}

// Takes the place of run(), as both fill codec_ without a lock. status_ stays Opening whatever the
// outcome.
std::string FfmpegVideoDecoder::probe() {
    std::string error;
    const bool opened = openFile(error);
    codec_.reset();
    return opened ? std::string() : error;
}

void FfmpegVideoDecoder::run() {
    std::string error;
    if (!openFile(error)) {
        fail(error);
        codec_.reset();
        finished_ = true;
        return;
    }
    status_ = Status::Ready;
    Codec& c = *codec_;
    std::uint64_t generation = 0;
    int pass = 0;
    bool seeking = false;  // dropping pictures before `target`
    bool haveHeld = false;
    double target = 0;
    bool atEnd = false;
    // Once set it stays set: later decoding errors then count as the end of the video instead of a
    // failure.
    bool anyPicture = false;
    while (!stop_) {
        bool doSeek = false;
        bool doLoop = false;
        {
            std::unique_lock lock(mutex_);
            // At the end the thread sleeps until a seek, a stop or a possible loop; before it, a
            // full queue also puts it to sleep. A seek gets through even then.
            wake_.wait(lock, [&] {
                return stop_ || seekPending_ || (!atEnd && queue_.size() < kQueueCapacity) ||
                       (atEnd && loop_ && c.canSeek);
            });
            if (stop_) break;
            // A new pass keeps its generation, so an old end mark would make waitForPictures()
            // report Settled too early.
            if (seekPending_ || (atEnd && loop_ && c.canSeek)) ended_ = false;
            if (seekPending_) {
                seekPending_ = false;
                doSeek = true;
                target = seekTarget_;
                generation = seekGeneration_;
                // What was decoded before the seek will never be shown: make room at once.
                for (auto& p : queue_) {
                    if (p.generation < generation && spare_.size() <= kQueueCapacity)
                        spare_.push_back(std::move(p.rgba));
                }
                std::erase_if(queue_, [&](const DecodedPicture& p) { return p.generation < generation; });
            } else if (atEnd) {
                doLoop = true;
            }
        }
        if (doSeek || doLoop) {
            const bool ok = rewindTo(doSeek ? target : 0);
            if (!ok && doLoop) {
                // Must come before markEnd(), which records no end while looping still looks
                // possible.
                c.canSeek = false;  // a stream that cannot go back ends instead of looping
                markEnd(generation);
                continue;
            }
            // Has to match the pass that FfmpegVideoStream::advance() counts: with a length of 10
            // s, position 10.5 becomes pass 1 at 0.5.
            pass = doSeek ? 0 : pass + 1;
            seeking = doSeek && ok && target > 0;
            haveHeld = false;
            // After a failed seek, decoding carries on from where it was under the new generation,
            // unless the input is used up.
            atEnd = !ok && c.draining;
            if (atEnd) markEnd(generation);
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        const int r = decodeNext();
        // Tested ahead of the other errors so that a requested stop is not reported as a failure.
        if (r == AVERROR_EXIT) break;
        if (r < 0) {
            if (r != AVERROR_EOF && !anyPicture) {
                fail("cannot be decoded: " + ffmpegErrorText(r));
                break;
            }
            // The target lies after the last picture: seeking to 9.99 when the last is at 9.96
            // shows that one. It was also the last decoded, so lastPts is its time.
            if (seeking && haveHeld) {
                av_frame_unref(c.frame);
                av_frame_move_ref(c.frame, c.held);
                if (!push(generation, pass, c.lastPts, error)) {
                    fail(error);
                    break;
                }
            }
            seeking = haveHeld = false;
            if (!anyPicture) {
                fail("holds no picture that can be decoded");
                break;
            }
            atEnd = true;
            markEnd(generation);
            continue;
        }
        const std::int64_t ts = c.frame->best_effort_timestamp;
        // Without a timestamp the picture follows the previous one by one frame duration: 1.00
        // becomes 1.04 at 25 pictures a second.
        const double pts = ts == AV_NOPTS_VALUE ? c.lastPts + c.frameDuration
                                                : static_cast<double>(ts - c.startTime) * c.timeBase;
        c.lastPts = pts;
        anyPicture = true;
        if (seeking) {
            // Seeking to 1.01 with pictures at 0.96, 1.00 and 1.04 holds 0.96, then 1.00 in its
            // place, and 1.04 ends the search. Held pictures are not converted, which keeps the
            // skipping cheap.
            if (pts <= target + 1e-6) {
                av_frame_unref(c.held);
                av_frame_move_ref(c.held, c.frame);
                haveHeld = true;
                continue;
            }
            seeking = false;
            if (haveHeld) {
                // push() reads c.frame, so the newer picture steps aside while the held one goes
                // out first. The clone shares the pixel data instead of copying it.
                AVFrame* next = av_frame_clone(c.frame);
                av_frame_unref(c.frame);
                av_frame_move_ref(c.frame, c.held);
                // lastPts already belongs to the newer picture, so the held one's time is worked
                // out again; lacking a timestamp it takes the target, which makes it due at once.
                const double heldPts =
                    c.frame->best_effort_timestamp == AV_NOPTS_VALUE
                        ? target
                        : static_cast<double>(c.frame->best_effort_timestamp - c.startTime) * c.timeBase;
                const bool ok = push(generation, pass, heldPts, error);
                av_frame_unref(c.frame);
                if (next) av_frame_move_ref(c.frame, next);
                av_frame_free(&next);
                haveHeld = false;
                if (!ok) {
                    fail(error);
                    break;
                }
            }
        }
        if (!push(generation, pass, pts, error)) {
            fail(error);
            break;
        }
        av_frame_unref(c.frame);
        ++pictures_;
        // A separate load and store suffice because this thread is the sole writer. The time
        // excludes waiting for room, as `started` is taken after the wait.
        decodeSeconds_ = decodeSeconds_.load() +
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    codec_.reset();
    // Set last, after the file is closed: reap() joins the thread once it sees this, and that join
    // must not wait.
    finished_ = true;
}

}  // namespace arbook
