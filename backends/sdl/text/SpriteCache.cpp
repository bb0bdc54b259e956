/*
 * Maps a file path to a GL texture, decoding the file on the first request. texture() looks in its
 * map, otherwise calls readPng(), uploads the pixels and stores the result, failures included.
 * readPng() itself makes no GL calls; it reads the header first, checks the size, and only then
 * allocates and decodes. Textures live until the cache is destroyed, so a file changed on disk is
 * not read again.
 */
#include "backends/sdl/text/SpriteCache.h"

#include <png.h>

#include <cstring>

#include "backends/sdl/GlHeaders.h"

namespace arbook {

bool readPng(const std::filesystem::path& file, RgbaImage& out, std::string& error, int maxSide) {
    png_image image;
    // libpng expects the struct zeroed, with its version set, before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
        error = "sprite \"" + file.string() + "\" cannot be read: " + image.message;
        return false;
    }
    // Only the header has been read here, so an oversized image is refused before its pixels take
    // memory: 8192 by 8192 in RGBA is already 256 MiB.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        error = "sprite \"" + file.string() + "\" is " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " pixels, more than " + std::to_string(maxSide) + " on a side";
        png_image_free(&image);
        return false;
    }
    // Makes libpng convert any kind of PNG to 8-bit RGBA. It must be set before PNG_IMAGE_SIZE,
    // which computes the byte count from it.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.bytes.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr)) {
        error = "sprite \"" + file.string() + "\" is damaged: " + image.message;
        png_image_free(&image);
        // Drops partly decoded rows. The earlier failures return before `out` is touched.
        out = {};
        return false;
    }
    return true;
}

SpriteCache::SpriteCache(std::function<void(const std::string&)> onError) : onError_(std::move(onError)) {}

SpriteCache::~SpriteCache() {
    for (auto& [file, texture] : textures_) {
        if (texture) glDeleteTextures(1, &texture);
    }
}

unsigned SpriteCache::texture(const std::filesystem::path& file) {
    // The key is the path as spelled, so two spellings of one file give two textures.
    const std::string key = file.string();
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    RgbaImage image;
    std::string error;
    unsigned texture = 0;
    if (readPng(file, image, error)) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Row 0 (the top) at texture coordinate t = 0.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else if (onError_) {
        onError_(error);
    }
    // A failed file is stored as 0, which keeps it from being read and reported again.
    textures_.emplace(key, texture);
    return texture;
}

}  // namespace arbook
