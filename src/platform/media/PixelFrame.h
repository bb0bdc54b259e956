#pragma once
// One picture of a moving source (a video frame, a camera image) as the renderer uploads it:
// tightly packed RGBA rows from the top. `serial` grows with every new picture, so a texture made
// from it is re-uploaded only when the picture changed.

#include <cstdint>
#include <vector>

namespace arbook {

struct PixelFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    std::uint64_t serial = 0;        // 0: no picture yet

    bool empty() const { return width <= 0 || height <= 0 || serial == 0; }
};

}  // namespace arbook
