#pragma once
// What the GL tests of this folder draw into: one hidden window whose context stays current for
// the whole test program (opening and closing one per test would load and unload Mesa each time),
// and an offscreen colour target of a given size, read back as a picture.

#include <functional>
#include <memory>
#include <string>

#include "backends/sdl/RgbaImage.h"

namespace arbook {

// The box around the pixels that pass a test, in screen pixels (origin bottom-left, y up).
struct InkBounds {
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    int count = 0;
    float centreX() const { return (static_cast<float>(minX) + static_cast<float>(maxX)) * 0.5f; }
    float centreY() const { return (static_cast<float>(minY) + static_cast<float>(maxY)) * 0.5f; }
};
InkBounds inkWhere(const RgbaImage& image, const std::function<bool(const RgbaPixel&)>& test);

class GlTestTarget {
public:
    // nullptr with `error` set when no GL 3.3 context can be had here.
    static std::unique_ptr<GlTestTarget> make(int width, int height, std::string& error);
    ~GlTestTarget();
    GlTestTarget(const GlTestTarget&) = delete;
    GlTestTarget& operator=(const GlTestTarget&) = delete;

    // Binds the target and clears it to opaque black.
    void bind();
    // What the target holds, rows from the top.
    RgbaImage read() const;

private:
    GlTestTarget() = default;
    unsigned framebuffer_ = 0, colour_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace arbook
