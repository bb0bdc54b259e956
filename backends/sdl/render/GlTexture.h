#pragma once
// One RGBA texture on the GPU, rows uploaded from the top (so texture coordinate v = 0 is the top
// row). Linear filtering, clamped at the edges unless set to repeat. Needs a current GL context for its whole life.

#include <cstdint>

namespace arbook {

class GlTexture {
public:
    GlTexture();
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Replaces the picture with `width` x `height` tightly packed RGBA pixels.
    void upload(int width, int height, const std::uint8_t* rgba);
    // Binds the texture to texture unit `unit`.
    void bind(int unit = 0) const;
    // Repeats the picture beyond 0..1 along u (s) and v (t), or clamps it to its edge (the default).
    void setWrap(bool repeatS, bool repeatT);
    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned id_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace arbook
