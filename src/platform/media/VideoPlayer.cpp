/*
 * Drives one backend video stream from the component's operations and its node's activation.
 * Opening drops the old stream, resolves the path, asks the backend for a new stream and, if asked
 * to, goes on into play(). Beside the stream, wantsPlay_ keeps what was last asked for and
 * resumeOnEnable_ remembers a playback that deactivation interrupted. With no stream open, the
 * playback operations have nothing to act on and the queries give false or 0.
 */
#include "platform/media/VideoPlayer.h"

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/media/VideoBackend.h"

namespace arbook {

// The "paused" and "stopped" states differ only in position, so a video opened without autostart
// reads as stopped. One that ran to its end is neither, because wantsPlay_ stays set.
ARBOOK_REGISTER(VideoPlayer) {
    type.about("plays one video file on its node through the app's video backend");
    type.field("path", &VideoPlayer::path, "the configured file: a path at a location kind")
        .field("location", &VideoPlayer::location,
               "where `path` is: StreamingAssets (the book), Absolute or PersistentData (the data folder)")
        .field("autoPlay", &VideoPlayer::autoPlay,
               "opens the configured file and starts it when the node is first active")
        .field("loop", &VideoPlayer::loop,
               "starts over at the end instead of stopping there (taken when the video is opened or played)")
        .op("Play", &VideoPlayer::Play, "plays the open video (as soon as it can)")
        .op("Pause", &VideoPlayer::Pause, "pauses where it is")
        .op("Stop", &VideoPlayer::Stop, "pauses and goes back to the start")
        .op("Rewind", &VideoPlayer::Rewind, {"pauseThere"},
            "goes back to the start, paused there when pauseThere")
        .op("Open", &VideoPlayer::Open, {"autoStart"},
            "opens the configured file, starting it when autoStart")
        .check([](const VideoPlayer& v, ReadContext& ctx) {
            // Files of the book can be checked now; other locations exist only on the device.
            if (v.location == MediaLocation::StreamingAssets && !v.path.empty() && !ctx.assetExists(v.path))
                ctx.error("video \"" + v.path + "\" does not exist in the book");
        })
        .state(
            "opened", [](const VideoPlayer& v) { return v.isOpen(); }, "a video is open")
        .state(
            "playing", [](const VideoPlayer& v) { return v.isPlaying(); },
            "asked to play, as opposed to paused or stopped")
        .state(
            "canPlay", [](const VideoPlayer& v) { return v.canPlay(); }, "the open video can play")
        .state(
            "position", [](const VideoPlayer& v) { return v.position(); }, "seconds into the video")
        .state(
            "paused", [](const VideoPlayer& v) { return v.isOpen() && !v.wantsToPlay() && v.position() > 0; },
            "the video is paused")
        .state(
            "stopped",
            [](const VideoPlayer& v) { return v.isOpen() && !v.wantsToPlay() && v.position() == 0; },
            "the video is stopped");
}

std::string VideoPlayer::where() const {
    return "VideoPlayer on \"" + node().path() + "\"";
}

bool VideoPlayer::open(MediaLocation at, const std::string& file, bool autoStart) {
    // Closing first means a failed open leaves the player closed instead of still holding the
    // previous video. The location and path keep their new values even then.
    close();
    location = at;
    path = file;
    auto* backend = app().services().find<VideoBackend>();
    if (!backend) {
        // The flag is never reset, so a missing backend is logged once per player, while bad paths
        // and failed opens are logged every time.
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
    // Here `file` refers to the path member itself, so open() must not change path before it has
    // used `file`; close() leaves it alone for that reason too.
    return open(location, path, autoStart);
}

void VideoPlayer::close() {
    stream_.reset();
    openedFile_.clear();
    wantsPlay_ = false;
    // If this stayed set, a video opened without autostart on an inactive node would start on
    // activation because its predecessor had been playing.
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
    // A pause during inactivity also cancels the pending resume. onDisable() calls pause() itself,
    // so it has to set the flag afterwards.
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
    // play() leaves the flag set, so it is dropped here; otherwise a video that has since run to
    // its end would start again at a later activation.
    resumeOnEnable_ = false;
}

// wantsPlay_ alone is not enough, since it stays true after a video without loop has ended. Such a
// video can play but is not playing, so it is left as it is.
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
