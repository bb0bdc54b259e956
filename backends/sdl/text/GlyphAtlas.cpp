/*
 * Turns a font, pixel size and glyph id into a rectangle of one GL texture. glyph() looks the key
 * up first; on a miss it renders the bitmap, places it at the shelf cursor, uploads it and stores
 * its metrics. The cursor only moves forward, so space comes back only when the whole atlas is
 * emptied. A full atlas merely sets a flag, which beginFrame() acts on, so entries handed out
 * during a frame stay valid until the next one begins.
 */
#include "backends/sdl/text/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "backends/sdl/GlHeaders.h"

namespace arbook {

namespace {
constexpr int kPadding = 1;  // empty pixels between glyphs, so that filtering never bleeds
}

GlyphAtlas::GlyphAtlas(int size) : size_(size) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // A texture created without data has undefined texels, and glyph() uploads bitmaps without
    // their padding, so the padding needs these zeros.
    const std::vector<unsigned char> zeros(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture_); }

// Pointers returned by glyph() dangle after this. The texture object is kept, and rasterised_ goes
// on counting.
void GlyphAtlas::clear() {
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    overflowed_ = false;
}

void GlyphAtlas::beginFrame() {
    if (overflowed_) clear();
}

const AtlasGlyph* GlyphAtlas::glyph(FontFace& font, unsigned glyphId) {
    const auto key = std::make_tuple(font.id(), font.pixelSize(), glyphId);
    // Map nodes do not move, so this pointer survives later insertions.
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    FT_Face face = font.ftFace();
    if (FT_Load_Glyph(face, glyphId, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return &glyphs_.emplace(key, AtlasGlyph{}).first->second;  // drawn as nothing, asked once
    }
    ++rasterised_;
    // The face has one glyph slot, overwritten by the next load, so metrics and pixels are copied
    // out before returning.
    const FT_Bitmap& bm = face->glyph->bitmap;
    AtlasGlyph g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    // Glyphs such as the space are stored with no pixels and take no room on the shelf.
    if (g.width == 0 || g.height == 0) return &glyphs_.emplace(key, g).first->second;
    // With size_ 1024 and shelfX_ 1000, a 30 pixel wide glyph needs 1031, so it opens a new shelf
    // below the tallest glyph of this one.
    if (shelfX_ + g.width + kPadding > size_) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // Tested after the shelf change, so it means no room is left below either. Nothing is stored,
    // so the glyph is tried again when next asked for.
    if (g.width + kPadding > size_ || shelfY_ + g.height + kPadding > size_) {
        overflowed_ = true;
        return nullptr;
    }
    // Rows copied tightly: FreeType's pitch may pad them (or run bottom-up when negative).
    std::vector<unsigned char> rows(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* src = bm.pitch >= 0 ? bm.buffer + y * bm.pitch : bm.buffer + (g.height - 1 - y) * (-bm.pitch);
        std::copy(src, src + g.width, rows.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // With GL's default alignment of 4, a 5 pixel row would be read as 8 bytes, though `rows`
    // packs it in 5.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE, rows.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const float s = static_cast<float>(size_);
    g.u0 = static_cast<float>(shelfX_) / s;
    g.v0 = static_cast<float>(shelfY_) / s;
    g.u1 = static_cast<float>(shelfX_ + g.width) / s;
    g.v1 = static_cast<float>(shelfY_ + g.height) / s;
    shelfX_ += g.width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, g.height);
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace arbook
