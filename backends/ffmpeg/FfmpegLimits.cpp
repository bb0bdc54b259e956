/*
 * Turns the numbers of FfmpegLimits into demuxer options, a process-wide allocation cap and a
 * picture-size test, which the video decoder makes on opening a file and again before converting a
 * picture.
 */
#include "backends/ffmpeg/FfmpegLimits.h"

#include <mutex>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
}

namespace arbook {

void addDemuxerLimits(AVDictionary** options) {
    av_dict_set_int(options, "probesize", FfmpegLimits::kProbeBytes, 0);
    av_dict_set_int(options, "analyzeduration", FfmpegLimits::kAnalyzeMicros, 0);
    av_dict_set_int(options, "max_streams", FfmpegLimits::kMaxStreams, 0);
}

void applyAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] { av_max_alloc(FfmpegLimits::kMaxAllocation); });
}

bool pictureSizeAllowed(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // 8192x1024 stays under the area limit but is refused here for its width.
    if (width > FfmpegLimits::kMaxPictureSide || height > FfmpegLimits::kMaxPictureSide) return false;
    if (static_cast<long long>(width) * height > FfmpegLimits::kMaxPictureArea) return false;
    // FFmpeg's check returns 0 for a usable size, so anything else means refusal.
    return av_image_check_size(static_cast<unsigned>(width), static_cast<unsigned>(height), 0, nullptr) == 0;
}

std::string ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace arbook
