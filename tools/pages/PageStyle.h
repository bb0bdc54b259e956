#pragma once
// What a generated textbook page looks like: its size, the seed of everything drawn on it and the
// page number printed in its title band and footer.

#include <cstdint>
#include <string>

namespace arbook {

struct PageStyle {
    int width = 600;               // pixels
    int height = 800;              // pixels
    std::uint64_t seed = 1;        // same seed, same page
    std::string pageNumber = "1";  // printed as the page number
    int margin = 36;               // blank border around the content, pixels at 600 wide (scaled with width)
};

}  // namespace arbook
