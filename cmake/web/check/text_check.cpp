// FreeType loads Noto fonts and draws a glyph; HarfBuzz shapes a Latin word and an Arabic one,
// where the shaper must join the letters right to left and form the lam-alef ligature.
#include "check.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

namespace {
// Both arrays belong to the buffer, so the next call of shape() with the same buffer makes them
// invalid. That is why main finishes with "Hello" before it shapes the Arabic word.
struct Shaped {
    unsigned count;
    hb_glyph_info_t* info;
    hb_glyph_position_t* pos;
};

// Clearing also drops the direction and script of the previous text, and both are then guessed
// from the new one. After hb_shape, codepoint holds a glyph index of the font and no longer a
// Unicode value.
Shaped shape(hb_font_t* font, hb_buffer_t* buffer, const char* text) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, text, -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    Shaped s{};
    s.info = hb_buffer_get_glyph_infos(buffer, &s.count);
    s.pos = hb_buffer_get_glyph_positions(buffer, &s.count);
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    CHECK(argc == 3, "usage: text_check LATIN_FONT ARABIC_FONT");
    FT_Library ft = nullptr;
    CHECK(FT_Init_FreeType(&ft) == 0, "FT_Init_FreeType failed");
    FT_Face latin = nullptr, arabic = nullptr;
    CHECK(FT_New_Face(ft, argv[1], 0, &latin) == 0, "cannot open %s", argv[1]);
    CHECK(FT_New_Face(ft, argv[2], 0, &arabic) == 0, "cannot open %s", argv[2]);
    FT_Face missing = nullptr;
    CHECK(FT_New_Face(ft, "/no/such/font.ttf", 0, &missing) != 0, "a missing font opened");
    // A width of 0 means the same as the height. The sizes must be set before the HarfBuzz fonts
    // are created, as those take their scale from the face.
    CHECK(FT_Set_Pixel_Sizes(latin, 0, 32) == 0 && FT_Set_Pixel_Sizes(arabic, 0, 32) == 0, "set size failed");

    // Drawing a glyph: the bitmap of 'A' has ink.
    CHECK(FT_Load_Char(latin, 'A', FT_LOAD_RENDER) == 0, "cannot render 'A'");
    const FT_Bitmap& bitmap = latin->glyph->bitmap;
    // Each byte is a coverage from 0 to 255, so the limit below equals 40 fully covered pixels.
    long ink = 0;
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x) ink += bitmap.buffer[y * bitmap.pitch + x];
    CHECK(bitmap.width > 10 && bitmap.rows > 15 && ink > 255 * 40, "'A' is %ux%u with ink %ld", bitmap.width,
          bitmap.rows, ink);

    // The font holds its own reference to the face until it is destroyed.
    hb_font_t* latinFont = hb_ft_font_create_referenced(latin);
    hb_font_t* arabicFont = hb_ft_font_create_referenced(arabic);
    hb_buffer_t* buffer = hb_buffer_create();

    Shaped word = shape(latinFont, buffer, "Hello");
    CHECK(word.count == 5, "'Hello' gave %u glyphs", word.count);
    CHECK(hb_buffer_get_direction(buffer) == HB_DIRECTION_LTR, "'Hello' is not left to right");
    int width = 0;
    for (unsigned i = 0; i < word.count; ++i) {
        // Glyph index 0 is what a font gives for a character it lacks.
        CHECK(word.info[i].codepoint != 0, "glyph %u of 'Hello' is missing", i);
        CHECK(word.pos[i].x_advance > 0, "glyph %u does not advance", i);
        width += word.pos[i].x_advance;
    }
    CHECK(word.info[2].codepoint == word.info[3].codepoint, "the two l's are different glyphs");
    // Advances are in 1/64 px, so the word must be between 40 and 120 px wide.
    CHECK(width > 64 * 40 && width < 64 * 120, "'Hello' is %d/64 px wide at 32 px", width);

    // "سلام": four letters; lam + alef join into one ligature glyph; clusters run right to left.
    Shaped salam = shape(arabicFont, buffer, "\u0633\u0644\u0627\u0645");
    CHECK(hb_buffer_get_direction(buffer) == HB_DIRECTION_RTL, "Arabic is not right to left");
    CHECK(salam.count == 3, "the Arabic word gave %u glyphs, not 3 (no lam-alef ligature)", salam.count);
    for (unsigned i = 0; i < salam.count; ++i) CHECK(salam.info[i].codepoint != 0, "Arabic glyph %u missing", i);
    // Clusters are byte offsets into the UTF-8 text, where these letters take two bytes each. The
    // last letter, at offset 6, comes first in the output and the first letter, at 0, comes last.
    CHECK(salam.info[0].cluster > salam.info[salam.count - 1].cluster, "clusters are not in visual RTL order");

    hb_buffer_destroy(buffer);
    // The fonts go before FT_Done_FreeType, which also frees the faces they refer to.
    hb_font_destroy(latinFont);
    hb_font_destroy(arabicFont);
    FT_Int major, minor, patch;
    FT_Library_Version(ft, &major, &minor, &patch);
    FT_Done_FreeType(ft);
    std::printf("ok freetype %d.%d.%d and harfbuzz %s: 'Hello' %d/64 px wide, Arabic in %u glyphs right to left\n",
                major, minor, patch, hb_version_string(), width, salam.count);
}
