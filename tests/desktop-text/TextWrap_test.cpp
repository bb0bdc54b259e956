// Wrapping inside a rectangle: Thai breaks between clusters (never inside one, nor after a leading
// vowel or before a following one), spaces are preferred where there are some, Latin words break
// inside only when one alone is too wide, line feeds always break.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/text/FontLibrary.h"
#include "backends/sdl/text/TextLayout.h"

namespace arbook {
namespace {

struct WrapCase {
    const char* text;
    const char* fitting;  // the width is that of this text plus half a pixel (empty: no wrapping)
    std::vector<std::string> lines;
};

class TextWrapTest : public ::testing::TestWithParam<WrapCase> {
protected:
    void SetUp() override {
        chain = fonts.chain({}, 32);
        if (chain.empty()) GTEST_SKIP() << "no font of the chain opens";
    }
    FontLibrary fonts;
    std::vector<FontFace*> chain;
};

TEST_P(TextWrapTest, BreaksWhereExpected) {
    const WrapCase& c = GetParam();
    const float width = *c.fitting ? measureText(c.fitting, chain) + 0.5f : 0.0f;
    EXPECT_EQ(wrapLines(c.text, chain, width), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapTest,
    ::testing::Values(
        // No spaces: a break between clusters, the vowel marks staying with their consonants.
        WrapCase{"สวัสดีครับ", "สวัสดี", {"สวัสดี", "ครับ"}},
        WrapCase{"ที่นี่ที่นั่น", "ที่นี่", {"ที่นี่", "ที่นั่", "น"}},
        // The marks take no width: the last consonant that fits keeps its vowel and tone mark.
        WrapCase{"ที่นี่ที่นั่น", "ที่นี่ที", {"ที่นี่ที่", "นั่น"}},
        // A space wins over a later cluster boundary; the space itself is dropped at the break.
        WrapCase{"กขค งจฉ", "กขค งจ", {"กขค", "งจฉ"}},
        // A leading vowel stays with the consonant after it, a following vowel with the one before.
        WrapCase{"เกเก", "เกเ", {"เก", "เก"}},
        WrapCase{"กากา", "กาก", {"กา", "กา"}},
        // Latin: whole words, broken inside only when one is wider than the line.
        WrapCase{"hello world", "hello wor", {"hello", "world"}},
        WrapCase{"abcdefgh", "abc", {"abc", "def", "gh"}},
        // Line feeds, and no wrapping at width 0.
        WrapCase{"ก\nข", "", {"ก", "ข"}},
        WrapCase{"สวัสดี ครับ", "", {"สวัสดี ครับ"}},
        WrapCase{"", "", {""}}));

TEST(TextWrapAlignment, LinesAreAlignedInTheBox) {
    FontLibrary fonts;
    const auto chain = fonts.chain({}, 32);
    if (chain.empty()) GTEST_SKIP() << "no font of the chain opens";
    TextLayoutOptions o;
    o.box = {400, 200};
    const float w = measureText("กขค", chain);
    for (auto [h, left] : {std::pair{HorizontalAlign::Left, 0.0f}, std::pair{HorizontalAlign::Center, (400 - w) / 2},
                           std::pair{HorizontalAlign::Right, 400 - w}}) {
        o.horizontal = h;
        const auto laid = layoutText("กขค", chain, o);
        ASSERT_EQ(laid.lines.size(), 1u);
        EXPECT_FLOAT_EQ(laid.lines[0].left, left);
    }
    o.horizontal = HorizontalAlign::Left;
    o.vertical = VerticalAlign::Top;
    const float topBaseline = layoutText("ก", chain, o).lines[0].baseline;
    o.vertical = VerticalAlign::Bottom;
    const float bottomBaseline = layoutText("ก", chain, o).lines[0].baseline;
    EXPECT_FLOAT_EQ(topBaseline, 200 - layoutText("ก", chain, o).ascender);
    EXPECT_GT(bottomBaseline, 0);
    EXPECT_LT(bottomBaseline, 32);
}

}  // namespace
}  // namespace arbook
