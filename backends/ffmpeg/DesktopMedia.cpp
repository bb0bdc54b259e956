/*
 * Wires the FFmpeg video and sound backends into the app's services, turning the one pacing choice
 * into matching settings for both, so picture and sound follow the same clock.
 */
#include "backends/ffmpeg/DesktopMedia.h"

#include "backends/ffmpeg/FfmpegAudioBackend.h"
#include "backends/ffmpeg/FfmpegLimits.h"
#include "backends/ffmpeg/FfmpegVideoBackend.h"
#include "platform/App.h"

namespace arbook {

void installDesktopMedia(App& app, MediaPacing pacing) {
    applyAllocationLimit();
    const bool exact = pacing == MediaPacing::FrameExact;
    app.services().provide<VideoBackend>(std::make_unique<FfmpegVideoBackend>(app, exact));
    app.services().provide<AudioBackend>(std::make_unique<FfmpegAudioBackend>(
        app, exact ? AudioOutputChoice::Null : AudioOutputChoice::Device));
}

}  // namespace arbook
