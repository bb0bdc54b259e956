#include "platform/media/VideoPlayer.h"

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/media/VideoBackend.h"

namespace arbook {

ARBOOK_REGISTER(VideoPlayer) {
    type.field("path", &VideoPlayer::path)
        .field("location", &VideoPlayer::location)
        .field("autoPlay", &VideoPlayer::autoPlay)
        .field("loop", &VideoPlayer::loop)
        .op("Play", &VideoPlayer::Play)
        .op("Pause", &VideoPlayer::Pause)
        .op("Stop", &VideoPlayer::Stop)
        .op("Rewind", &VideoPlayer::Rewind)
        .op("Open", &VideoPlayer::Open)
        .check([](const VideoPlayer& v, ReadContext& ctx) {
            // Files of the book can be checked now; other locations exist only on the device.
            if (v.location == MediaLocation::StreamingAssets && !v.path.empty() && !ctx.assetExists(v.path))
                ctx.error("video \"" + v.path + "\" does not exist in the book");
        })
        .state("opened", [](const VideoPlayer& v) { return v.isOpen(); })
        .state("playing", [](const VideoPlayer& v) { return v.isPlaying(); })
        .state("canPlay", [](const VideoPlayer& v) { return v.canPlay(); })
        .state("position", [](const VideoPlayer& v) { return v.position(); })
        .state("paused", [](const VideoPlayer& v) { return v.isOpen() && !v.wantsToPlay() && v.position() > 0; })
        .state("stopped", [](const VideoPlayer& v) { return v.isOpen() && !v.wantsToPlay() && v.position() == 0; });
}

std::string VideoPlayer::where() const {
    return "VideoPlayer on \"" + node().path() + "\"";
}

bool VideoPlayer::open(MediaLocation at, const std::string& file, bool autoStart) {
    close();
    location = at;
    path = file;
    auto* backend = app().services().find<VideoBackend>();
    if (!backend) {
        if (!warnedNoBackend_) log().error(where() + ": no video backend; \"" + file + "\" is not opened");
        warnedNoBackend_ = true;
        return false;
    }
    std::string error;
    const auto resolved = resolveMediaPath(app().settings(), at, file, error);
    if (!resolved) {
        log().error(where() + ": video \"" + file + "\": " + error);
        return false;
    }
    stream_ = backend->open(*resolved, error);
    if (!stream_) {
        log().error(where() + ": video \"" + resolved->string() + "\": " + error);
        return false;
    }
    openedFile_ = *resolved;
    stream_->setLoop(loop);
    if (autoStart) play();
    return true;
}

bool VideoPlayer::openConfigured(bool autoStart) {
    return open(location, path, autoStart);
}

void VideoPlayer::close() {
    stream_.reset();
    openedFile_.clear();
    wantsPlay_ = false;
    resumeOnEnable_ = false;
}

void VideoPlayer::play() {
    if (!stream_) return;
    stream_->setLoop(loop);
    stream_->play();
    wantsPlay_ = true;
}

void VideoPlayer::pause() {
    if (stream_) stream_->pause();
    wantsPlay_ = false;
    resumeOnEnable_ = false;
}

void VideoPlayer::stop() {
    if (!stream_) return;
    pause();
    stream_->seek(0);
}

void VideoPlayer::rewind(bool pauseThere) {
    if (!stream_) return;
    if (pauseThere) pause();
    stream_->seek(0);
}

bool VideoPlayer::canPlay() const {
    return stream_ && stream_->canPlay();
}

bool VideoPlayer::isPlaying() const {
    return stream_ && stream_->isPlaying();
}

double VideoPlayer::position() const {
    return stream_ ? stream_->position() : 0.0;
}

double VideoPlayer::length() const {
    return stream_ ? stream_->length() : 0.0;
}

void VideoPlayer::onStart() {
    if (autoPlay) openConfigured(true);
}

void VideoPlayer::onEnable() {
    if (resumeOnEnable_) play();
    resumeOnEnable_ = false;
}

void VideoPlayer::onDisable() {
    // Playing, or waiting to start: hold it, and take it up again on activation.
    if (stream_ && wantsPlay_ && (stream_->isPlaying() || !stream_->canPlay())) {
        pause();
        resumeOnEnable_ = true;
    }
}

void VideoPlayer::onDestroy() {
    close();
}

}  // namespace arbook
