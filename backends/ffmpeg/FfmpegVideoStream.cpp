#include "backends/ffmpeg/FfmpegVideoStream.h"

#include <algorithm>
#include <cmath>

#include "backends/ffmpeg/FfmpegVideoShared.h"

namespace arbook {

namespace {
// Picture serials grow across every stream, so a renderer's texture never mistakes one stream's
// picture for another's. Main thread only.
std::uint64_t nextSerial = 0;
}  // namespace

FfmpegVideoStream::FfmpegVideoStream(std::shared_ptr<FfmpegVideoShared> shared, std::filesystem::path file,
                                     bool frameExact)
    : shared_(std::move(shared)),
      file_(std::move(file)),
      decoder_(std::make_shared<FfmpegVideoDecoder>(file_)),
      frameExact_(frameExact) {
    thread_ = std::thread([decoder = decoder_] { decoder->run(); });
    shared_->streams.push_back(this);
}

FfmpegVideoStream::~FfmpegVideoStream() {
    std::erase(shared_->streams, this);
    shared_->retire(std::move(thread_), decoder_);
}

bool FfmpegVideoStream::canPlay() const {
    // From the frame whose phase hook took the first picture: it changes only there, as with the
    // headless backend, and there is always a picture to show once it is true.
    return !frame_.empty() && decoder_->status() == FfmpegVideoDecoder::Status::Ready;
}

void FfmpegVideoStream::play() {
    // At the end of a video that does not loop, playing starts it over.
    const double len = length();
    if (!loop_ && std::isfinite(len) && position_ >= len) seek(0);
    wantsPlay_ = true;
}

void FfmpegVideoStream::pause() {
    wantsPlay_ = false;
}

bool FfmpegVideoStream::isPlaying() const {
    return wantsPlay_ && canPlay() && (loop_ || position_ < length());
}

void FfmpegVideoStream::seek(double seconds) {
    position_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, length());
    pass_ = 0;
    decoder_->seek(position_, ++generation_);
}

void FfmpegVideoStream::setLoop(bool loop) {
    loop_ = loop;
    decoder_->setLoop(loop);
}

void FfmpegVideoStream::advance(double dt) {
    if (isPlaying() && dt > 0) {
        position_ += dt;
        const double len = length();
        if (position_ >= len) {
            if (loop_ && len > 0) {
                pass_ += static_cast<int>(std::floor(position_ / len));
                position_ = std::fmod(position_, len);
            } else {
                position_ = len;
                wantsPlay_ = false;
            }
        }
    }
    pickPicture();
    if (!frameExact_) return;
    const auto deadline = std::chrono::steady_clock::now() + kFrameExactWait;
    while (decoder_->waitForPictures(generation_, pass_, position_, deadline) ==
           FfmpegVideoDecoder::Wait::Due)
        pickPicture();
}

void FfmpegVideoStream::pickPicture() {
    if (!decoder_->takeDue(generation_, pass_, position_, taken_)) return;
    frame_.width = taken_.width;
    frame_.height = taken_.height;
    frame_.rgba.swap(taken_.rgba);
    frame_.serial = ++nextSerial;
    framePts_ = taken_.pts;
}

bool FfmpegVideoStream::takeError(std::string& message) {
    if (errorReported_ || !failed()) return false;
    errorReported_ = true;
    message = "video \"" + file_.string() + "\" " + decoder_->error();
    return true;
}

}  // namespace arbook
