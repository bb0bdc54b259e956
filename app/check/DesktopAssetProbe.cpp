/*
 * Tests whether a book's pictures, videos, sounds, models and tracker datasets open, using the
 * loaders of the FFmpeg, OpenCV and renderer backends. The file probes return an empty string for
 * success and otherwise a phrase that reads on from the file's path, such as "is an empty file";
 * datasetTargets returns the target names or fills `error`.
 */
#include "check/DesktopAssetProbe.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include "backends/ffmpeg/AudioClip.h"
#include "backends/ffmpeg/FfmpegVideoDecoder.h"
#include "backends/opencv/DatasetError.h"
#include "backends/opencv/TargetDataset.h"
#include "backends/sdl/render/GltfLoader.h"

extern "C" {
#include <libavutil/log.h>
}

namespace arbook {

namespace {
// The rate the check decodes sounds at: any rate the mixer might use shows whether a file decodes.
constexpr int kProbeRate = 48000;

// Empty when `file` has bytes; FFmpeg says only "invalid data" about an empty file. FFmpeg's own
// log lines are silenced: the check reports each failure once, in its own words.
std::string emptyOrQuiet(const std::filesystem::path& file) {
    // FFmpeg's log level is global, so it stays quiet for the rest of the process and not just for
    // this file.
    av_log_set_level(AV_LOG_QUIET);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return "cannot be read";
    return size == 0 ? "is an empty file" : "";
}
}  // namespace

std::string DesktopAssetProbe::picture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot be read";
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return "is an empty file";
    ModelImage image;
    std::string error;
    if (!decodeImage(bytes.data(), bytes.size(), image, error)) return "is " + error;
    return {};
}

std::string DesktopAssetProbe::video(const std::filesystem::path& file) {
    if (auto why = emptyOrQuiet(file); !why.empty()) return why;
    FfmpegVideoDecoder decoder(file);
    return decoder.probe();
}

std::string DesktopAssetProbe::sound(const std::filesystem::path& file) {
    if (auto why = emptyOrQuiet(file); !why.empty()) return why;
    AudioClip clip(file);
    // Nothing sets this flag, so decoding is not interrupted from here.
    const std::atomic<bool> stop{false};
    decodeAudioClip(clip, kProbeRate, stop);
    if (clip.status != AudioClip::Status::Ready) return clip.error.empty() ? "cannot be decoded" : clip.error;
    // A clip can be Ready and still have no frames, so a successful decode alone does not show
    // that there is sound.
    if (clip.frames() == 0) return "holds no sound";
    return {};
}

std::string DesktopAssetProbe::model(const std::filesystem::path& file, const std::filesystem::path& root) {
    std::string error;
    if (!loadGltfModel(file, root, error)) return error.empty() ? "is not a model the renderer takes" : error;
    return {};
}

std::optional<std::vector<std::string>> DesktopAssetProbe::datasetTargets(const std::filesystem::path& base,
                                                                          std::string& error) {
    try {
        const TargetDataset dataset = TargetDataset::load(base.string());
        std::vector<std::string> names;
        for (const auto& t : dataset.targets()) names.push_back(t.name);
        return names;
    } catch (const DatasetError& e) {
        // A DatasetError becomes nullopt with its reason. A dataset that loads but has no targets
        // gives an empty list instead, and callers must keep the two apart.
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace arbook
