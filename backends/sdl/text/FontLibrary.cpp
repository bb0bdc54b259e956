/*
 * Opens font files with FreeType on demand and keeps each face, paired with a HarfBuzz font, until
 * the library object is destroyed. chain() gets its faces through face(), so both share one cache
 * and one record of failed files. The returned pointers stay owned by the library.
 */
#include "backends/sdl/text/FontLibrary.h"

#include <hb-ft.h>

#include <algorithm>

namespace arbook {

namespace {

// FreeType positions are in 64ths of a pixel: 96 becomes 1.5.
float pixels(FT_Pos v) { return static_cast<float>(v) / 64.0f; }

}  // namespace

// The face must have its size set before this runs, because the HarfBuzz font takes its scale from
// it and the line metrics are read from it. FreeType gives the descender as negative below the
// baseline, so its sign is turned.
FontFace::FontFace(FT_Face face, std::string file, int pixelSize, int id)
    : face_(face), hb_(hb_ft_font_create_referenced(face)), file_(std::move(file)), pixelSize_(pixelSize), id_(id) {
    const FT_Size_Metrics& m = face_->size->metrics;
    ascender_ = pixels(m.ascender);
    descender_ = -pixels(m.descender);
    lineHeight_ = std::max(pixels(m.height), ascender_ + descender_);
}

FontFace::~FontFace() {
    // The HarfBuzz font holds its own reference to the face.
    hb_font_destroy(hb_);
    FT_Done_Face(face_);
}

bool FontFace::hasChar(char32_t c) const { return glyphFor(c) != 0; }

unsigned FontFace::glyphFor(char32_t c) const { return FT_Get_Char_Index(face_, static_cast<FT_ULong>(c)); }

float FontFace::advance(unsigned glyph) const {
    return static_cast<float>(hb_font_get_glyph_h_advance(hb_, glyph)) / 64.0f;
}

GlyphBox FontFace::inkBox(unsigned glyph) const {
    // Loading replaces what the face's single glyph slot held, so a caller using ftFace()->glyph
    // must load its glyph again afterwards.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT) != 0) return {};
    const FT_Glyph_Metrics& m = face_->glyph->metrics;
    GlyphBox b;
    b.left = pixels(m.horiBearingX);
    b.top = pixels(m.horiBearingY);
    b.right = b.left + pixels(m.width);
    b.bottom = b.top - pixels(m.height);
    return b;
}

FontLibrary::FontLibrary(std::function<void(const std::string&)> onError) : onError_(std::move(onError)) {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        if (onError_) onError_("FreeType does not start: no text can be drawn");
    }
}

FontLibrary::~FontLibrary() {
    // The faces go first: FT_Done_FreeType frees any that are still open, and their destructors
    // would then release them a second time.
    faces_.clear();
    if (library_) FT_Done_FreeType(library_);
}

FontFace* FontLibrary::face(const std::string& file, int pixelSize) {
    if (!library_ || file.empty() || failed_.count(file)) return nullptr;
    // Clamped before the key is made, so requests for 300 and 256 share one face.
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    const auto key = std::make_pair(file, pixelSize);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    FT_Face face = nullptr;
    FT_Error err = FT_New_Face(library_, file.c_str(), 0, &face);
    if (err == 0 && (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)) {
        FT_Done_Face(face);
        err = FT_Err_Invalid_File_Format;
    }
    if (err != 0) {
        // Remembered by file without the size, so one failure rules the file out at other sizes
        // too.
        failed_.insert(file);
        if (onError_) {
            onError_("font \"" + file + "\" cannot be used (FreeType error " + std::to_string(err) +
                     "); the next font of the chain is used");
        }
        return nullptr;
    }
    auto made = std::make_unique<FontFace>(face, file, pixelSize, nextId_++);
    FontFace* out = made.get();
    faces_.emplace(key, std::move(made));
    return out;
}

std::vector<FontFace*> FontLibrary::chain(const std::vector<std::string>& preferred, int pixelSize) {
    std::vector<std::string> files;
    for (const auto& f : preferred) {
        if (!f.empty()) files.push_back(f);
    }
    files.emplace_back(kThaiFont);
    files.emplace_back(kLatinFont);
    files.emplace_back(kCjkFont);
    std::vector<FontFace*> out;
    std::set<std::string> seen;
    for (const auto& f : files) {
        // A repeated file keeps its first, most preferred place.
        if (!seen.insert(f).second) continue;
        if (FontFace* face = this->face(f, pixelSize)) out.push_back(face);
    }
    return out;
}

}  // namespace arbook
