#pragma once
// One RGBA texture on the GPU, rows uploaded from the top (so texture coordinate v = 0 is the top
// row). Linear filtering, clamped at the edges unless set to repeat. Needs a current GL context for its whole life.
//
// Its texels are kept in RGBA byte order, or in BGRA order, opaque, where the driver has fast paths for
// that layout only (llvmpipe samples BGRA pictures into BGRA targets with its own SIMD code): either
// way pictures are handed over as RGBA bytes, reordered (and made opaque) here before they go to the
// GPU, so that the driver only copies them. BGRA storage needs desktop OpenGL (OpenGL ES 3.0 has no
// BGRA pixel format).

#include <cstdint>
#include <vector>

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
    std::vector<std::uint8_t> reordered_;  // an OpaqueBgra texture's picture on its way to the GPU
};

}  // namespace arbook
