#pragma once
// One video decoded by FFmpeg. A background thread (FfmpegVideoDecoder) opens and decodes it; the
// main thread keeps the clock: once a frame (the backend's phase hook) the position advances by the
// app's dt while playing, and the latest decoded picture due at the position becomes the current
// frame. Nothing here waits for the decoder: a picture not decoded yet is simply not shown yet.
//
// It can play from the frame that took its first picture. A file that turns out unreadable stays
// unable to play; its error is reported once (takeError).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "backends/ffmpeg/FfmpegVideoDecoder.h"
#include "platform/media/VideoStream.h"

namespace arbook {

struct FfmpegVideoShared;

class FfmpegVideoStream : public VideoStream {
public:
    static constexpr std::chrono::milliseconds kFrameExactWait{5000};

    // Starts decoding `file` on a thread of its own; returns at once. With `frameExact` (fixed-frame
    // runs on the virtual clock, never the interactive loop) every advance waits, up to
    // kFrameExactWait, until the picture due has been decoded, so that the same frame shows the
    // same picture on every machine.
    FfmpegVideoStream(std::shared_ptr<FfmpegVideoShared> shared, std::filesystem::path file,
                      bool frameExact = false);
    // Hands the decoder thread to the shared data to be joined once it has stopped.
    ~FfmpegVideoStream() override;
    FfmpegVideoStream(const FfmpegVideoStream&) = delete;
    FfmpegVideoStream& operator=(const FfmpegVideoStream&) = delete;

    bool canPlay() const override;
    void play() override;
    void pause() override;
    bool isPlaying() const override;
    double position() const override { return position_; }
    void seek(double seconds) override;
    double length() const override { return decoder_->length(); }
    void setLoop(bool loop) override;
    const PixelFrame* currentFrame() const override { return frame_.empty() ? nullptr : &frame_; }

    // One frame of dt seconds (the backend's phase hook): the clock, then the picture due.
    void advance(double dt);
    // The failure message naming the file, the first time it is asked after the decoder failed.
    bool takeError(std::string& message);
    const std::filesystem::path& file() const { return file_; }
    // Seconds from the start of the current frame's picture; negative when there is none.
    double framePosition() const { return frame_.empty() ? -1 : framePts_; }
    // Whether the decoder failed (the video can never play).
    bool failed() const { return decoder_->status() == FfmpegVideoDecoder::Status::Failed; }
    // Pictures decoded ahead, waiting to fall due.
    std::size_t queuedPictures() const { return decoder_->queued(); }
    // The decoder's figures: pictures decoded, seconds of its thread spent on them.
    std::uint64_t picturesDecoded() const { return decoder_->picturesDecoded(); }
    double decodeSeconds() const { return decoder_->decodeSeconds(); }

private:
    void pickPicture();

    std::shared_ptr<FfmpegVideoShared> shared_;
    std::filesystem::path file_;
    std::shared_ptr<FfmpegVideoDecoder> decoder_;
    std::thread thread_;
    PixelFrame frame_;
    DecodedPicture taken_;
    double framePts_ = -1;
    double position_ = 0;
    std::uint64_t generation_ = 0;
    int pass_ = 0;
    bool wantsPlay_ = false;
    bool loop_ = false;
    bool errorReported_ = false;
    bool frameExact_ = false;
};

}  // namespace arbook
