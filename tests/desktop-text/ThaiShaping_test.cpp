// Thai text shaped by HarfBuzz against the same text placed by advances alone: with shaping, the
// vowels and tone marks stacked on one consonant get the font's mark positions and never overlap;
// without it they collide.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/sdl/text/FontLibrary.h"
#include "backends/sdl/text/TextLayout.h"

namespace arbook {
namespace {

constexpr int kSize = 48;

struct Ink {
    GlyphBox box;  // in layout pixels
    bool mark = false;
};

std::vector<Ink> inkOf(std::string_view text, const std::vector<FontFace*>& chain, ShapingMode mode) {
    TextLayoutOptions o;
    o.shaping = mode;
    const LaidOutText laid = layoutText(text, chain, o);
    std::vector<Ink> out;
    for (const PlacedGlyph& g : laid.glyphs) {
        GlyphBox b = g.font->inkBox(g.glyph);
        if (b.empty()) continue;
        b.left += g.position.x;
        b.right += g.position.x;
        b.bottom += g.position.y;
        b.top += g.position.y;
        // Marks take no room on the line: their advance is zero.
        out.push_back({b, g.font->advance(g.glyph) == 0});
    }
    return out;
}

// Overlap of two boxes in square pixels (0 when they only touch).
float overlapArea(const GlyphBox& a, const GlyphBox& b) {
    const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float h = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    return w > 0 && h > 0 ? w * h : 0;
}

// The largest overlap between a mark and any other glyph of the text.
float worstMarkOverlap(const std::vector<Ink>& ink) {
    float worst = 0;
    for (std::size_t i = 0; i < ink.size(); ++i) {
        for (std::size_t j = i + 1; j < ink.size(); ++j) {
            if (ink[i].mark || ink[j].mark) worst = std::max(worst, overlapArea(ink[i].box, ink[j].box));
        }
    }
    return worst;
}

class ThaiShapingTest : public ::testing::Test {
protected:
    void SetUp() override {
        chain = fonts.chain({}, kSize);
        if (chain.empty()) GTEST_SKIP() << "no font of the chain opens: " << errors;
    }
    std::string errors;
    FontLibrary fonts{[this](const std::string& e) { errors += e + "\n"; }};
    std::vector<FontFace*> chain;
};

TEST_F(ThaiShapingTest, ShapedMarksOverlapNoOtherGlyph) {
    for (const char* text : {"ที่นี่", "กี่", "น้ำ", "ผู้ใหญ่", "สวัสดีครับ"}) {
        SCOPED_TRACE(text);
        const auto ink = inkOf(text, chain, ShapingMode::Shaped);
        EXPECT_TRUE(std::any_of(ink.begin(), ink.end(), [](const Ink& i) { return i.mark; }));
        EXPECT_EQ(worstMarkOverlap(ink), 0.0f);
    }
}

TEST_F(ThaiShapingTest, StackedMarksCollideWhenPlacedByAdvancesAlone) {
    // An upper vowel (or the nikhahit of sara am) with a tone mark over it: without the shaper the
    // tone mark keeps its low default form and runs into the vowel.
    for (const char* text : {"ที่นี่", "กี่", "น้ำ"}) {
        SCOPED_TRACE(text);
        EXPECT_GT(worstMarkOverlap(inkOf(text, chain, ShapingMode::AdvancesOnly)), 4.0f);
    }
}

TEST_F(ThaiShapingTest, ToneMarkAboveAnUpperVowelIsRaisedByTheShaper) {
    auto top = [&](ShapingMode mode) {
        float t = -1e9f;
        for (const Ink& i : inkOf("กี่", chain, mode)) t = std::max(t, i.box.top);
        return t;
    };
    EXPECT_GT(top(ShapingMode::Shaped), top(ShapingMode::AdvancesOnly) + 3);
}

TEST_F(ThaiShapingTest, CharactersMissingFromTheThaiFontComeFromTheLatinOne) {
    const auto glyphs = shapeText("ก A", chain);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].font->file(), FontLibrary::kThaiFont);
    EXPECT_NE(glyphs[2].glyph, 0u);  // not the missing-glyph box
    EXPECT_TRUE(glyphs[2].font->hasChar(U'A'));
}

TEST_F(ThaiShapingTest, ChineseAndJapaneseComeFromTheCjkFont) {
    for (const char* name : {"中文", "日本語"}) {
        SCOPED_TRACE(name);
        const auto glyphs = shapeText(name, chain);
        ASSERT_FALSE(glyphs.empty());
        for (const auto& g : glyphs) {
            EXPECT_NE(g.glyph, 0u);  // not the missing-glyph box
            EXPECT_EQ(g.font->file(), FontLibrary::kCjkFont);
        }
    }
    // Thai and Latin keep their fonts.
    const auto thai = shapeText("ก", chain);
    ASSERT_EQ(thai.size(), 1u);
    EXPECT_EQ(thai[0].font->file(), FontLibrary::kThaiFont);
}

TEST_F(ThaiShapingTest, AMissingFontIsReportedByNameAndTheChainGoesOn) {
    const auto withMissing = fonts.chain({"/nonexistent/Missing.ttf"}, kSize);
    EXPECT_NE(errors.find("/nonexistent/Missing.ttf"), std::string::npos) << errors;
    EXPECT_EQ(withMissing, chain);
    // Reported once, not on every use.
    const std::size_t length = errors.size();
    fonts.chain({"/nonexistent/Missing.ttf"}, kSize);
    EXPECT_EQ(errors.size(), length);
}

TEST_F(ThaiShapingTest, MalformedUtf8ReadsAsReplacementCharacters) {
    const std::string bad = std::string("ก") + "\xE0\xB8" + "\xFF" + "x";
    const auto chars = decodeTextChars(bad);
    // The cut-off sequence and the stray bytes each read as one replacement character.
    ASSERT_EQ(chars.size(), 5u);
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(chars[i].code, U'\uFFFD');
    EXPECT_EQ(chars[4].code, U'x');
    EXPECT_FALSE(shapeText(bad, chain).empty());
}

}  // namespace
}  // namespace arbook
