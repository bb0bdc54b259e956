#pragma once
// Rasterised glyphs in one single-channel (R8) texture, packed in shelves and kept by font, pixel
// size and glyph id, so that each glyph is rendered by FreeType and uploaded once.
//
// Needs a current GL context for its whole life.

#include <cstddef>
#include <map>
#include <tuple>

#include "backends/sdl/text/FontLibrary.h"

namespace arbook {

// Where a glyph's bitmap lies in the atlas and how it sits on its pen position (pixels, y up).
struct AtlasGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates of the bitmap's top-left and bottom-right
    int width = 0, height = 0;            // bitmap size; 0 for glyphs without ink
    int left = 0, top = 0;                // bitmap's top-left corner from the pen position
};

class GlyphAtlas {
public:
    // An atlas of `size` by `size` pixels.
    explicit GlyphAtlas(int size = 1024);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph, rasterised and uploaded on first use; nullptr when it does not fit any more (it is
    // then not drawn this frame: the atlas starts empty again at the next beginFrame).
    const AtlasGlyph* glyph(FontFace& font, unsigned glyphId);
    // Called once a frame before drawing: empties an atlas that overflowed in the last frame.
    void beginFrame();

    // The R8 texture the glyphs are in.
    unsigned texture() const { return texture_; }
    // Glyphs held, and how many were rasterised since the atlas was made (for tests of the cache).
    std::size_t glyphCount() const { return glyphs_.size(); }
    std::size_t rasterisedCount() const { return rasterised_; }

private:
    void clear();

    int size_;
    unsigned texture_ = 0;
    std::map<std::tuple<int, int, unsigned>, AtlasGlyph> glyphs_;  // (font id, pixel size, glyph)
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool overflowed_ = false;
    std::size_t rasterised_ = 0;
};

}  // namespace arbook
