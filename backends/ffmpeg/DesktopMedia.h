#pragma once
// The desktop app's video and sound: FFmpeg decoding, SDL2 audio output.

namespace arbook {

class App;

enum class MediaPacing {
    RealTime,    // the interactive loop: nothing waits for a decoder; sound on the device
    FrameExact,  // fixed-frame runs on the virtual clock: each frame shows the picture due (waiting
                 // for its decoding) and sound takes the null output, so runs repeat exactly
};

// Provides FfmpegVideoBackend and FfmpegAudioBackend to `app` (replacing earlier ones), with their
// phase hooks, after lowering FFmpeg's allocation cap (FfmpegLimits).
void installDesktopMedia(App& app, MediaPacing pacing = MediaPacing::RealTime);

}  // namespace arbook
