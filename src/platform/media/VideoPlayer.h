#pragma once
// `VideoPlayer`: plays one video file through the app's VideoBackend. It opens the file of a
// location kind and path (its own configured ones, or others), with automatic start on or off;
// then play, pause, stop (pause and back to the start), rewind (back to the start, paused or not)
// and a can-play query (true once the video has loaded far enough to start).
//
// A play() before the video can play starts it as soon as it can. Deactivating the node pauses a
// playing video; activating it again resumes it. Failures (no backend, a bad path, a file that
// cannot be opened) are logged errors; the player then stays closed and every operation is a no-op.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/media/MediaLocation.h"
#include "platform/media/VideoStream.h"

namespace arbook {

class VideoPlayer : public Component {
public:
    // The configured file: a path at a location kind.
    std::string path;
    MediaLocation location = MediaLocation::StreamingAssets;
    // Opens the configured file and starts it when the node is first active.
    bool autoPlay = false;
    // Starts over at the end instead of stopping there (taken when the video is opened or played).
    bool loop = false;

    // Closes what was open and opens `file` at location `at`, starting it (once it can play) if
    // autoStart; the configured path and location become these. False after a logged error.
    bool open(MediaLocation at, const std::string& file, bool autoStart);
    // open(location, path, autoStart).
    bool openConfigured(bool autoStart);
    // Closes the video, if one is open.
    void close();

    // Starts or resumes (when it can play).
    void play();
    // Holds the current frame.
    void pause();
    // Pauses and goes back to the start.
    void stop();
    // Goes back to the start; pauses there if `pauseThere`, otherwise a playing video plays on.
    void rewind(bool pauseThere);

    // Whether a video is open and loaded far enough to start.
    bool canPlay() const;
    // Whether frames are advancing now.
    bool isPlaying() const;
    // Seconds from the start; 0 when nothing is open.
    double position() const;
    // Seconds; 0 when nothing is open, infinity when unknown.
    double length() const;
    bool isOpen() const { return stream_ != nullptr; }
    // Asked to play (it plays as soon as it can), as opposed to paused or stopped.
    bool wantsToPlay() const { return wantsPlay_; }
    // The file that is open (empty when none).
    const std::filesystem::path& openedFile() const { return openedFile_; }
    // The backend's stream of the open video, for tools and tests; nullptr when none is open.
    VideoStream* stream() const { return stream_.get(); }

    // Bound operations.
    void Play() { play(); }
    void Pause() { pause(); }
    void Stop() { stop(); }
    void Rewind(bool pauseThere) { rewind(pauseThere); }
    void Open(bool autoStart) { openConfigured(autoStart); }

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    std::string where() const;

    std::unique_ptr<VideoStream> stream_;
    std::filesystem::path openedFile_;
    bool wantsPlay_ = false;  // play() was the last word (not pause, stop, close)
    bool resumeOnEnable_ = false;
    bool warnedNoBackend_ = false;
};

}  // namespace arbook
