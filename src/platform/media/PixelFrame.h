#pragma once
// One picture of a moving source (a video frame, a camera image) as the renderer uploads it:
// tightly packed rows of four bytes a pixel from the top, RGBA, or opaque BGRA where the source made
// it in the order the renderer asked for (CameraFeed::preferOrder). `serial` grows with every new
// picture, so a texture made from it is re-uploaded only when the picture changed.

#include <cstdint>
#include <vector>

namespace arbook {

// The order of a picture's bytes: red, green, blue, alpha; or blue, green, red and an alpha of 255.
enum class PixelOrder { Rgba, OpaqueBgra };

struct PixelFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    std::uint64_t serial = 0;        // 0: no picture yet
    PixelOrder order = PixelOrder::Rgba;

    bool empty() const { return width <= 0 || height <= 0 || serial == 0; }
};

}  // namespace arbook
