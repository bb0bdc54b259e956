#pragma once
// Small media files made for the tests with FFmpeg's own encoders and muxers (videos) or by hand
// (PCM wav), so that every test knows exactly what each picture and sample holds.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace arbook::testing {

using Rgb = std::array<std::uint8_t, 3>;

struct VideoSpec {
    int width = 64;
    int height = 48;
    int fps = 10;
    int frames = 30;
    int keyframeInterval = 10;
    // The colour of frame i (the whole picture).
    std::function<Rgb(int)> colour;
};

// Frames 0-9 red, 10-19 green, 20-29 blue (one colour a second at 10 frames a second).
Rgb secondColour(int frame);

// Encodes an MPEG-4 part 2 video of `spec` to `file`; the container follows the file's extension
// (.mp4, .ts ...). Throws std::runtime_error on failure.
void writeVideo(const std::filesystem::path& file, const VideoSpec& spec);

// A 16-bit PCM wav of interleaved `samples`.
void writeWav(const std::filesystem::path& file, int rate, int channels,
              const std::vector<std::int16_t>& samples);

// The whole file's bytes; writes bytes to a file.
std::vector<char> readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::vector<char>& bytes);

}  // namespace arbook::testing
