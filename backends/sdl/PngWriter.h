#pragma once
// Writes pictures as PNG files (libpng).

#include <filesystem>
#include <string>

#include "backends/sdl/RgbaImage.h"

namespace arbook {

// Writes `image` to `file` as an 8-bit RGBA PNG, replacing the file. Returns false with `error` set
// (naming the file) when the image is empty or the file cannot be written; a failed write leaves no
// partial file behind.
bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error);

}  // namespace arbook
