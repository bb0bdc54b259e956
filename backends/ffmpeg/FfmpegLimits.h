#pragma once
// The limits every FFmpeg decoder of the app runs under, as players that are fed untrusted files set
// them: the picture size, the streams and bytes probed, the decoded sound length, one allocation.

#include <string>

extern "C" {
struct AVDictionary;
}

namespace arbook {

struct FfmpegLimits {
    static constexpr int kMaxPictureSide = 4096;  // pixels, each way
    static constexpr long long kMaxPictureArea = 4096LL * 4096;
    static constexpr int kMaxStreams = 16;                        // streams a container may declare
    static constexpr long long kProbeBytes = 5'000'000;           // bytes read to recognise a file
    static constexpr long long kAnalyzeMicros = 5'000'000;        // stream time read to find its parameters
    static constexpr double kMaxClipSeconds = 300;                // longest sound clip decoded into memory
    static constexpr unsigned long kMaxAllocation = 512UL << 20;  // bytes in one av_malloc
};

// Demuxer options carrying the probe, analysis and stream limits, for avformat_open_input.
void addDemuxerLimits(AVDictionary** options);

// Lowers FFmpeg's process-wide single-allocation cap to FfmpegLimits::kMaxAllocation, once. Call it
// before any decoder thread starts (the cap is a plain global).
void applyAllocationLimit();

// Whether a picture of width x height is within the limits (and sane for FFmpeg's own checks).
bool pictureSizeAllowed(int width, int height);

// FFmpeg's text for an error code.
std::string ffmpegErrorText(int code);

}  // namespace arbook
