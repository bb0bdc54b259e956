#pragma once
// The textures of UI sprites: PNG files read with libpng into RGBA textures, once per file. A file
// that cannot be read is reported once, naming it, and has no texture (its Image draws as a plain
// rectangle of its colour).
//
// Needs a current GL context for its whole life.

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "backends/sdl/RgbaImage.h"

namespace arbook {

// Reads a PNG file as RGBA, rows from the top. Returns false with `error` set (naming the file) when
// it cannot be read or is larger than `maxSide` pixels on a side.
bool readPng(const std::filesystem::path& file, RgbaImage& out, std::string& error, int maxSide = 8192);

class SpriteCache {
public:
    // `onError` hears of every file that cannot be read, once per file.
    explicit SpriteCache(std::function<void(const std::string&)> onError = {});
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The texture of `file` (0 when it cannot be read).
    unsigned texture(const std::filesystem::path& file);
    // Files asked for so far, read or not.
    std::size_t size() const { return textures_.size(); }

private:
    std::function<void(const std::string&)> onError_;
    std::map<std::string, unsigned> textures_;
};

}  // namespace arbook
