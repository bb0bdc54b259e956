#include "backends/sdl/render/GlTexture.h"

#include "backends/sdl/GlHeaders.h"

#include <cstring>

namespace arbook {

namespace {

// RGBA bytes to opaque BGRA bytes, or opaque BGRA to opaque RGBA: red and blue trade places, alpha
// becomes 255. Whole 32-bit pixels, so that the compiler can do several at once.
void swapRedBlueOpaque(const std::uint8_t* rgba, std::size_t pixels, std::uint8_t* bgra) {
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint32_t p;
        std::memcpy(&p, rgba + 4 * i, 4);
        // Bytes R G B A read little-endian: R is the low byte, B the third.
        p = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        std::memcpy(bgra + 4 * i, &p, 4);
    }
}

}  // namespace

GlTexture::GlTexture(Storage storage) : storage_(storage) {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

GlTexture::~GlTexture() { glDeleteTextures(1, &id_); }

void GlTexture::upload(int width, int height, const std::uint8_t* rgba) {
    uploadPart(rgba, PixelOrder::Rgba, width, 0, 0, width, height);
}

void GlTexture::uploadPart(const std::uint8_t* pixels, PixelOrder order, int stride, int x, int y, int width, int height) {
    const bool bgra = storage_ == Storage::OpaqueBgra;
    const GLenum format = bgra ? GlTexture::kBgraFormat : GL_RGBA;
    const std::uint8_t* data = nullptr;
    int rowLength = 0;  // of the bytes handed to GL; 0: tightly packed
    if (pixels) {
        const std::uint8_t* first = pixels + 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x));
        if ((order == PixelOrder::OpaqueBgra) == bgra) {
            // Already in the texture's order: the driver copies the part's rows out of the whole picture.
            data = first;
            rowLength = stride == width ? 0 : stride;
        } else {
            const std::size_t rowPixels = static_cast<std::size_t>(width);
            reordered_.resize(rowPixels * static_cast<std::size_t>(height) * 4);
            for (int row = 0; row < height; ++row) {
                swapRedBlueOpaque(first + 4 * static_cast<std::size_t>(row) * static_cast<std::size_t>(stride), rowPixels,
                                  reordered_.data() + 4 * static_cast<std::size_t>(row) * rowPixels);
            }
            data = reordered_.data();
        }
    }
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    if (width == width_ && height == height_) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
    } else {
        // Mesa keeps an unsized RGBA texture in the layout of the bytes given to it (BGRA from BGRA
        // bytes), where GL_RGBA8 would be RGBA whatever was given.
        const GLint internalFormat = bgra ? GL_RGBA : GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, data);
        width_ = width;
        height_ = height;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlTexture::bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

void GlTexture::setNearest(bool nearest) {
    if (nearest == nearest_) return;
    nearest_ = nearest;
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlTexture::setWrap(bool repeatS, bool repeatT) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeatS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeatT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace arbook
