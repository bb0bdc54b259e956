#pragma once
// One RGBA texture on the GPU, rows uploaded from the top (so texture coordinate v = 0 is the top
// row). Linear filtering, clamped at the edges unless set to repeat. Needs a current GL context for its whole life.
//
// Its texels are kept in RGBA byte order, or in BGRA order, opaque, where the driver has fast paths for
// that layout only (llvmpipe samples BGRA pictures into BGRA targets with its own SIMD code). Pictures
// are handed over as RGBA bytes, or as opaque BGRA bytes; bytes in the other order than the texture's
// are reordered here before they go to the GPU, so that the driver only copies them. BGRA storage
// needs desktop OpenGL (OpenGL ES 3.0 has no BGRA pixel format).

#include <cstdint>
#include <vector>

#include "platform/media/PixelFrame.h"

namespace arbook {

class GlTexture {
public:
    enum class Storage { Rgba, OpaqueBgra };
    // GL_BGRA: a pixel format of desktop OpenGL that OpenGL ES 3.0 (and its header) lacks.
    static constexpr unsigned kBgraFormat = 0x80E1;

    explicit GlTexture(Storage storage = Storage::Rgba);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Replaces the picture with `width` x `height` tightly packed RGBA pixels.
    void upload(int width, int height, const std::uint8_t* rgba);
    // Replaces the picture with the `width` x `height` part at column `x`, row `y` of a picture
    // `stride` pixels wide whose rows (four bytes a pixel in `order`, from the top) start at `pixels`.
    // In place when the size is the texture's already.
    void uploadPart(const std::uint8_t* pixels, PixelOrder order, int stride, int x, int y, int width, int height);
    // Binds the texture to texture unit `unit`.
    void bind(int unit = 0) const;
    // Nearest filtering instead of linear (changed only when it differs from the last call).
    void setNearest(bool nearest);
    // Repeats the picture beyond 0..1 along u (s) and v (t), or clamps it to its edge (the default).
    void setWrap(bool repeatS, bool repeatT);
    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned id_ = 0;
    int width_ = 0, height_ = 0;
    Storage storage_;
    bool nearest_ = false;
    std::vector<std::uint8_t> reordered_;  // a picture reordered on its way to the GPU
};

}  // namespace arbook
