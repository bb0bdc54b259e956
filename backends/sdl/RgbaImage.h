#pragma once
// A picture in memory: 8-bit red, green, blue and alpha per pixel, rows from the top down (the order
// PNG files and screenshots use).

#include <cstdint>
#include <vector>

namespace arbook {

struct RgbaPixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const RgbaPixel&, const RgbaPixel&) = default;
};

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // width * height * 4, row 0 at the top

    // Whether the image holds any pixels.
    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel `x` from the left and `y` from the top; both must lie inside the image.
    RgbaPixel at(int x, int y) const {
        const auto* p = &bytes[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixel at screen point (x, y): pixels from the bottom-left corner, y up (the Screen's axes).
    RgbaPixel atScreen(int x, int y) const { return at(x, height - 1 - y); }
};

}  // namespace arbook
