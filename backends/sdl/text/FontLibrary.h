#pragma once
// The fonts UI text is drawn with: FreeType faces opened once per file and pixel size, each with the
// HarfBuzz font that shapes with it, and the chain of files a text falls back through when a font
// lacks a character.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace arbook {

// A glyph's ink box in pixels relative to its pen position, y up.
struct GlyphBox {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty() const { return right <= left || top <= bottom; }
};

// One font file at one pixel size.
class FontFace {
public:
    // Takes over `face`, already sized to `pixelSize`; made by FontLibrary only.
    FontFace(FT_Face face, std::string file, int pixelSize, int id);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The FreeType face (for rasterising) and the HarfBuzz font on it (for shaping).
    FT_Face ftFace() const { return face_; }
    hb_font_t* hbFont() const { return hb_; }
    // The file it was opened from, and its size in pixels.
    const std::string& file() const { return file_; }
    int pixelSize() const { return pixelSize_; }
    // Unique among the faces of one library: keys the glyph atlas together with size and glyph.
    int id() const { return id_; }
    // Line metrics in pixels: ascender above the baseline, descender below it (a positive number),
    // and the distance between baselines.
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }
    float lineHeight() const { return lineHeight_; }
    // Whether the font has a glyph for `c`.
    bool hasChar(char32_t c) const;
    // The glyph `c` maps to without shaping (0: none).
    unsigned glyphFor(char32_t c) const;
    // The glyph's horizontal advance in pixels.
    float advance(unsigned glyph) const;
    // The glyph's ink box (empty for a space).
    GlyphBox inkBox(unsigned glyph) const;

private:
    FT_Face face_;
    hb_font_t* hb_;
    std::string file_;
    int pixelSize_;
    int id_;
    float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
};

class FontLibrary {
public:
    // The Debian font that covers Thai, and the one that covers Latin text: the end of every chain.
    static constexpr const char* kThaiFont = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
    static constexpr const char* kLatinFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    // Chinese and Japanese (language names in the language choice): after the others, so that Latin
    // and Thai keep their own fonts.
    static constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    // Sizes are clamped into this range, so that a stray value cannot ask for giant bitmaps.
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 256;

    // `onError` hears of every font file that cannot be used, once per file.
    explicit FontLibrary(std::function<void(const std::string&)> onError = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face of `file` at `pixelSize`, opened on first use; nullptr (reported once) when the file
    // cannot be opened as a scalable font.
    FontFace* face(const std::string& file, int pixelSize);
    // The faces of `preferred` (in order, empty names skipped) followed by the Thai, Latin and CJK fonts,
    // each file once, leaving out those that cannot be opened. Empty only when no font at all opens.
    std::vector<FontFace*> chain(const std::vector<std::string>& preferred, int pixelSize);

private:
    FT_Library library_ = nullptr;
    std::function<void(const std::string&)> onError_;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces_;
    std::set<std::string> failed_;
    int nextId_ = 1;
};

}  // namespace arbook
