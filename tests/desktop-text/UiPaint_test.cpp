// The UI drawn by GlUiPainter into an offscreen target and read back: texts in their rectangles,
// colours and alignments; Thai marks shaped; sprites; scroll views clipping; input fields, toggles
// and sliders. Skipped, with SDL's reason, where no GL context can be had.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GlTestTarget.h"
#include "backends/sdl/GlUiPainter.h"
#include "backends/sdl/PngWriter.h"
#include "backends/sdl/text/GlyphAtlas.h"
#include "backends/sdl/text/TextDrawer.h"
#include "platform/App.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInstall.h"

namespace arbook {
namespace {

// The tests here build a small scene of UI nodes in a fresh App, let draw() tick it, paint it and
// read it back, then judge the picture by counting coloured pixels with inkWhere or sampling
// single ones with atScreen. Positions are screen pixels from the bottom-left corner; element()
// turns them into the parent's frame, so the numbers in a test can be compared with the picture
// directly. The screen settings, the target and the paint call must agree on one size, hence the
// two constants. A test may change a component and call draw() again, since the target is cleared
// for each shot.
constexpr int kPaintWidth = 200;
constexpr int kPaintHeight = 120;

// The margin of 16 keeps the faintest edge pixels of a glyph from counting as ink. Alpha is not
// looked at.
bool isBlack(const RgbaPixel& p) { return p.r < 16 && p.g < 16 && p.b < 16; }

class UiPaintTest : public ::testing::Test {
protected:
    // The skip returns before the painter and the canvas exist. GoogleTest then leaves out the
    // test body but still calls TearDown, which therefore has to cope with null pointers.
    void SetUp() override {
        app.settings().set("screen.width", std::to_string(kPaintWidth));
        app.settings().set("screen.height", std::to_string(kPaintHeight));
        std::string error;
        target = GlTestTarget::make(kPaintWidth, kPaintHeight, error);
        if (!target) GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
        painter = GlUiPainter::create(error);
        ASSERT_TRUE(painter) << error;
        installUi(app);
        canvas = &app.createNode("Canvas");
        canvas->addComponent<Canvas>();
    }
    // The painter and the target go while the App is still alive, as it is a member destroyed
    // later with the fixture. Resetting a pointer that a skipped SetUp left null does nothing.
    void TearDown() override {
        painter.reset();
        target.reset();
    }

    // An element whose bottom-left corner lies at `corner` on the screen.
    Node& element(const char* name, Node& parent, Vec2 corner, Vec2 size) {
        Node& n = app.createNode(name, &parent);
        auto& rect = n.addComponent<RectTransform>();
        // With the pivot at the bottom-left, the anchored position names that corner, which is
        // what callers pass. A test that changes the pivot afterwards must set the position again.
        rect.pivot = {0, 0};
        rect.size = size;
        // The parent must already have its place and size, because the conversion uses its frame
        // as it is now.
        rect.anchoredPosition = RectTransform::parentFrameOf(n).toLocal(corner);
        return n;
    }
    // Makes a child node of its own for the text and returns the component, so that a test can
    // still change its alignment, font or size before drawing.
    Text& text(Node& parent, Vec2 corner, Vec2 size, const char* content, Color color, int fontSize = 24) {
        auto& t = element("Text", parent, corner, size).addComponent<Text>();
        t.text = content;
        t.color = color;
        t.fontSize = fontSize;
        return t;
    }
    // The tick comes first so that changes made since the last shot reach the picture; bind() then
    // wipes the previous shot, so nothing of it can be mistaken for new ink.
    RgbaImage draw() {
        app.tick(1.0 / 60);
        target->bind();
        painter->paint(app, kPaintWidth, kPaintHeight);
        return target->read();
    }

    App app;
    std::unique_ptr<GlTestTarget> target;
    std::unique_ptr<GlUiPainter> painter;
    // Owned by the App; the tests use it as the parent of their top elements.
    Node* canvas = nullptr;
};

struct AlignCase {
    TextAlignment alignment;
    int column, row;  // the third of the rectangle the text's ink centres in: 0 left/bottom .. 2
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one of UiPaintTest.
class TextAlignmentTest : public UiPaintTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignmentTest, TextIsDrawnInsideItsRectangleInItsColourWhereItsAlignmentSays) {
    const Vec2 corner{20, 20}, size{160, 80};
    text(*canvas, corner, size, "กขค", {1, 0, 0, 1}).alignment = GetParam().alignment;
    const RgbaImage shot = draw();
    const InkBounds ink = inkWhere(shot, [](const RgbaPixel& p) { return !isBlack(p); });
    // Stops here when there is too little ink, since the bounds of an empty result (0 to -1) would
    // make the checks below meaningless.
    ASSERT_GT(ink.count, 50);
    EXPECT_GE(ink.minX, 20);
    // The last column inside is 20 + 160 - 1 = 179, and the last row 20 + 80 - 1 = 99.
    EXPECT_LE(ink.maxX, 179);
    EXPECT_GE(ink.minY, 20);
    EXPECT_LE(ink.maxY, 99);
    // Every inked pixel is the text's red, fully so where a glyph covers the whole pixel.
    EXPECT_EQ(inkWhere(shot, [](const RgbaPixel& p) { return p.g > 8 || p.b > 8; }).count, 0);
    EXPECT_GT(inkWhere(shot, [](const RgbaPixel& p) { return p.r == 255; }).count, 10);
    // A third is 160 / 3, about 53.3 pixels wide: ink centred at x = 100 gives 80 / 53.3 = 1.5,
    // cut to column 1. Rows count upwards, so the upper alignments give row 2.
    const int column = static_cast<int>((ink.centreX() - corner.x) / (size.x / 3));
    const int row = static_cast<int>((ink.centreY() - corner.y) / (size.y / 3));
    EXPECT_EQ(column, GetParam().column);
    EXPECT_EQ(row, GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignmentTest,
                         ::testing::Values(AlignCase{TextAlignment::UpperLeft, 0, 2},
                                           AlignCase{TextAlignment::MiddleCenter, 1, 1},
                                           AlignCase{TextAlignment::LowerRight, 2, 0},
                                           AlignCase{TextAlignment::MiddleRight, 2, 1}));

TEST_F(UiPaintTest, ThaiToneMarksAreDrawnWhereTheShaperPutsThem) {
    text(*canvas, {10, 10}, {180, 100}, "ที่นี่", {1, 1, 1, 1}, 48);
    const RgbaImage shaped = draw();
    // The scene stays the same and just the shaping mode changes between the two shots, so a
    // difference between them comes from where the glyphs are placed.
    painter->text().shaping = ShapingMode::AdvancesOnly;
    const RgbaImage byAdvances = draw();
    EXPECT_NE(shaped.bytes, byAdvances.bytes);
    // A stricter limit than isBlack, so that a faint smoothed row at the edge of a glyph does not
    // shift the bounds being compared.
    const auto ink = [](const RgbaImage& img) { return inkWhere(img, [](const RgbaPixel& p) { return p.r > 96; }); };
    // The tone marks sit above the vowels when shaped, and on them (lower) without the shaper.
    EXPECT_GT(ink(shaped).maxY, ink(byAdvances).maxY + 3);
    // The consonants are where they were.
    EXPECT_EQ(ink(shaped).minY, ink(byAdvances).minY);
}

TEST_F(UiPaintTest, LongThaiTextWrapsInsideItsRectangle) {
    auto& t = text(*canvas, {20, 10}, {90, 100}, "สวัสดีครับสวัสดีครับ", {1, 1, 1, 1}, 20);
    t.alignment = TextAlignment::UpperLeft;
    const InkBounds ink = inkWhere(draw(), [](const RgbaPixel& p) { return !isBlack(p); });
    EXPECT_GE(ink.minX, 20);
    EXPECT_LE(ink.maxX, 109);
    // The rectangle's top is at 10 + 100 = 110. Ink more than 40 pixels below it is two font sizes
    // down, further than a single line of 20 pixels starting at the top.
    EXPECT_LT(ink.minY, 110 - 40);  // more than one line
}

TEST_F(UiPaintTest, ATurnedImageDrawsTurnedAndAGroupsAlphaFadesText) {
    Node& square = element("Square", *canvas, {70, 30}, {60, 60});
    auto* rect = square.getComponent<RectTransform>();
    rect->pivot = {0.5f, 0.5f};
    // Set again because the pivot is now the centre: the old value would put the centre where the
    // corner was. The 60 pixel square from (70, 30) has its centre at (100, 60).
    rect->anchoredPosition = RectTransform::parentFrameOf(square).toLocal({100, 60});
    rect->rotation = 45;
    square.addComponent<Image>().color = {0, 0, 1, 1};
    Node& faded = element("Faded", *canvas, {0, 0}, {60, 30});
    faded.addComponent<CanvasGroup>().alpha = 0.5f;
    text(faded, {0, 0}, {60, 30}, "กข", {1, 0, 0, 1}, 24);
    const RgbaImage shot = draw();
    EXPECT_EQ(shot.atScreen(100, 60), (RgbaPixel{0, 0, 255, 255}));
    // The unturned square's corner lies outside the turned one; its tip, beyond the unturned side, inside.
    EXPECT_TRUE(isBlack(shot.atScreen(73, 33)));
    // Half the diagonal is 30 * 1.414, about 42.4, so 38 above the centre is inside the turned
    // square though the unturned side ends at 30. The point (73, 33) is 27 + 27 = 54 away along
    // the axes, more than 42.4, hence outside.
    EXPECT_EQ(shot.atScreen(100, 60 + 38), (RgbaPixel{0, 0, 255, 255}));
    int brightest = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) brightest = std::max(brightest, static_cast<int>(shot.atScreen(x, y).r));
    }
    // The brightest pixel is one a glyph covers wholly, so smoothed edges do not matter: 255 * 0.5
    // is about 128.
    EXPECT_NEAR(brightest, 128, 3);
}

TEST_F(UiPaintTest, GlyphsAreRasterisedOncePerFontSizeAndGlyph) {
    auto& t = text(*canvas, {10, 10}, {180, 100}, "กขกข", {1, 1, 1, 1}, 24);
    draw();
    GlyphAtlas& atlas = painter->text().atlas();
    // The count adds up over the painter's life, and SetUp makes a new painter for each test, so
    // it starts from nothing: four characters give 2, the repeated draw adds none, and the new
    // size brings it to 4.
    const std::size_t first = atlas.rasterisedCount();
    EXPECT_EQ(first, 2u);  // two distinct glyphs
    draw();
    EXPECT_EQ(atlas.rasterisedCount(), first);
    t.fontSize = 30;  // the same glyphs at another size are new
    draw();
    EXPECT_EQ(atlas.rasterisedCount(), first + 2);
}

class SpriteTest : public UiPaintTest {
protected:
    void SetUp() override {
        UiPaintTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // as well.
        if (IsSkipped()) return;
        book = std::filesystem::path(::testing::TempDir()) / "arbook-sprite-test";
        std::filesystem::create_directories(book);
        app.settings().set("book.dir", book.string());
    }
    void TearDown() override {
        UiPaintTest::TearDown();
        // The path is still empty when SetUp was skipped, and then there is no folder to remove.
        if (!book.empty()) std::filesystem::remove_all(book);
    }
    std::filesystem::path book;
};

TEST_F(SpriteTest, AnImageDrawsItsPngColoursTintedByItsColour) {
    // 8 by 8 pixels in four quadrants: red, green at the top; blue, white below.
    RgbaImage png;
    png.width = png.height = 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Image rows run from the top, so y >= 4 is the lower half here, while atScreen counts
            // y upwards.
            const bool right = x >= 4, bottom = y >= 4;
            const RgbaPixel p = !bottom ? (right ? RgbaPixel{0, 255, 0, 255} : RgbaPixel{255, 0, 0, 255})
                                        : (right ? RgbaPixel{255, 255, 255, 255} : RgbaPixel{0, 0, 255, 255});
            png.bytes.insert(png.bytes.end(), {p.r, p.g, p.b, p.a});
        }
    }
    std::string error;
    ASSERT_TRUE(writePng(book / "four.png", png, error)) << error;
    auto& image = element("Picture", *canvas, {40, 20}, {80, 80}).addComponent<Image>();
    image.sprite.path = "four.png";
    RgbaImage shot = draw();
    // The picture covers x 40 to 120 and y 20 to 100, ten screen pixels for each of its own. The
    // four points are the centres of the quadrants, well away from the seams where neighbouring
    // colours could mix.
    EXPECT_EQ(shot.atScreen(60, 80), (RgbaPixel{255, 0, 0, 255}));
    EXPECT_EQ(shot.atScreen(100, 80), (RgbaPixel{0, 255, 0, 255}));
    EXPECT_EQ(shot.atScreen(60, 40), (RgbaPixel{0, 0, 255, 255}));
    EXPECT_EQ(shot.atScreen(100, 40), (RgbaPixel{255, 255, 255, 255}));
    EXPECT_TRUE(isBlack(shot.atScreen(30, 60)));
    image.color = {1, 0, 0, 1};  // the tint multiplies: white turns red, green turns black
    shot = draw();
    EXPECT_EQ(shot.atScreen(100, 40), (RgbaPixel{255, 0, 0, 255}));
    EXPECT_TRUE(isBlack(shot.atScreen(100, 80)));
}

TEST_F(SpriteTest, ASpriteThatCannotBeReadIsReportedAndDrawnAsItsColour) {
    std::ofstream(book / "broken.png") << "not a png";
    for (const char* file : {"broken.png", "gone.png", "../outside.png"}) {
        SCOPED_TRACE(file);
        Node& n = element(file, *canvas, {40, 20}, {80, 80});
        auto& image = n.addComponent<Image>();
        image.sprite.path = file;
        image.color = {0, 0, 1, 1};
        EXPECT_EQ(draw().atScreen(80, 60), (RgbaPixel{0, 0, 255, 255}));
        // For the path leading out of the book folder, just the drawing is checked.
        if (std::string(file) != "../outside.png") {
            EXPECT_TRUE(app.log().contains(file, LogLevel::Error));
        }
        // Left in place, this blue square could make the next case pass whatever its own image
        // drew.
        n.destroy();
    }
}

TEST_F(SpriteTest, ATextsMissingFontIsReportedByNameAndTheTextDrawnWithTheFallback) {
    auto& t = text(*canvas, {10, 10}, {180, 100}, "ที่นี่", {1, 1, 1, 1}, 32);
    const int fallbackInk = inkWhere(draw(), [](const RgbaPixel& p) { return !isBlack(p); }).count;
    t.font.path = "fonts/missing.ttf";
    const int ink = inkWhere(draw(), [](const RgbaPixel& p) { return !isBlack(p); }).count;
    EXPECT_TRUE(app.log().contains("fonts/missing.ttf", LogLevel::Error));
    // Equal ink means the unreadable font changed nothing in the drawing; the check after it rules
    // out two blank pictures being equal.
    EXPECT_EQ(ink, fallbackInk);
    EXPECT_GT(ink, 50);
}

TEST_F(UiPaintTest, AScrollRectClipsItsContentToTheView) {
    Node& view = element("View", *canvas, {50, 30}, {60, 40});
    auto& scroll = view.addComponent<ScrollRect>();
    // The view covers x 50 to 110 and y 30 to 70. The content is 150 by 80, so with its top-left
    // on the view's it reaches x = 200 and y = -10, and both black points below lie on it but
    // outside the view.
    Node& content = element("Content", view, {50, 30}, {150, 80});
    content.addComponent<Image>().color = {1, 0, 0, 1};
    scroll.content = content.getComponent<RectTransform>();
    RgbaImage shot = draw();
    // Left and top edges aligned with the view's (normalized 0, 1): the content hangs out to the
    // right and below, where nothing may show.
    EXPECT_EQ(shot.atScreen(80, 50), (RgbaPixel{255, 0, 0, 255}));
    EXPECT_TRUE(isBlack(shot.atScreen(130, 50)));
    EXPECT_TRUE(isBlack(shot.atScreen(80, 20)));
    // With clipping off, the same point turns red, which shows that it was black because of the
    // clipping and not because the content was elsewhere.
    scroll.setEnabled(false);
    shot = draw();
    EXPECT_EQ(shot.atScreen(130, 50), (RgbaPixel{255, 0, 0, 255}));
}

TEST_F(UiPaintTest, AnInputFieldShowsItsPlaceholderWhenEmptyAndACaretWhenFocused) {
    Node& fieldNode = element("Field", *canvas, {20, 40}, {160, 40});
    auto& field = fieldNode.addComponent<InputField>();
    // The typed text and the placeholder share one place, so their colours, green and blue, tell
    // which of them is showing.
    auto& shown = text(fieldNode, {24, 40}, {150, 40}, "", {0, 1, 0, 1});
    shown.alignment = TextAlignment::MiddleLeft;
    auto& hint = text(fieldNode, {24, 40}, {150, 40}, "พิมพ์ที่นี่", {0, 0, 1, 1});
    hint.alignment = TextAlignment::MiddleLeft;
    field.textComponent = &shown;
    field.placeholder = &hint.node();
    const auto green = [](const RgbaPixel& p) { return p.g > 96 && p.b < 16; };
    const auto blue = [](const RgbaPixel& p) { return p.b > 96 && p.g < 16; };

    RgbaImage shot = draw();
    EXPECT_GT(inkWhere(shot, blue).count, 30);
    EXPECT_EQ(inkWhere(shot, green).count, 0);

    field.setText("กข");
    shot = draw();
    EXPECT_EQ(inkWhere(shot, blue).count, 0);
    const InkBounds typed = inkWhere(shot, green);
    EXPECT_GT(typed.count, 30);

    field.focus();
    ASSERT_TRUE(field.isFocused());
    // These bounds take in the text and the caret together. The text is unchanged, so it is the
    // caret that moves the right edge outwards.
    const InkBounds withCaret = inkWhere(draw(), green);
    // A caret after the last character, about a line high.
    EXPECT_GT(withCaret.maxX, typed.maxX);
    EXPECT_GE(withCaret.maxY - withCaret.minY, 20);
}

TEST_F(UiPaintTest, AToggleShowsItsCheckmarkOnlyWhileOn) {
    Node& box = element("Toggle", *canvas, {20, 20}, {40, 40});
    auto& toggle = box.addComponent<Toggle>();
    Node& check = element("Check", box, {30, 30}, {20, 20});
    check.addComponent<Image>().color = {0, 1, 0, 1};
    toggle.graphic = &check;
    // The point is the middle of the checkmark, 30 + 20 / 2 = 40 both ways. The toggle has no
    // image of its own, so the spot is black while the mark is hidden.
    EXPECT_TRUE(isBlack(draw().atScreen(40, 40)));
    toggle.setIsOn(true);
    EXPECT_EQ(draw().atScreen(40, 40), (RgbaPixel{0, 255, 0, 255}));
}

TEST_F(UiPaintTest, ASliderFillsUpToItsValue) {
    Node& n = element("Slider", *canvas, {20, 50}, {160, 20});
    auto& slider = n.addComponent<Slider>();
    const auto filled = [](const RgbaPixel& p) { return p.b > 200 && p.r < 80; };
    slider.setValue(0.25f);
    const InkBounds quarter = inkWhere(draw(), filled);
    slider.setValue(0.75f);
    const InkBounds threeQuarters = inkWhere(draw(), filled);
    EXPECT_EQ(quarter.minX, 20);
    // A quarter of 160 is 40 and three quarters are 120; less the 12 pixels under the handle, the
    // visible fill ends near x = 48 and x = 128.
    EXPECT_NEAR(quarter.maxX, 20 + 40 - 12, 2);  // up to the handle, which covers the value
    EXPECT_NEAR(threeQuarters.maxX, 20 + 120 - 12, 2);
}

TEST_F(UiPaintTest, AnOpenDropdownListShowsEveryOptionInTheCaptionsColour) {
    Node& n = element("Dropdown", *canvas, {20, 80}, {160, 30});
    n.addComponent<Image>().color = {1, 1, 1, 1};
    auto& dropdown = n.addComponent<Dropdown>();
    dropdown.options = {"หนึ่ง", "สอง"};
    auto& caption = text(n, {20, 80}, {130, 30}, "", {1, 0, 0, 1}, 18);
    dropdown.captionText = &caption;
    draw();
    dropdown.show();
    const RgbaImage shot = draw();
    // Two items of 30 pixels below the control, each with red writing on its light face.
    for (int top : {80, 50}) {
        SCOPED_TRACE(top);
        int red = 0;
        for (int y = top - 30; y < top; ++y) {
            for (int x = 20; x < 180; ++x) {
                const RgbaPixel p = shot.atScreen(x, y);
                // Adds 1 for a red pixel and 0 otherwise. The light face is high in green and blue
                // too, so it is not counted.
                red += p.r > 200 && p.g < 100 && p.b < 100;
            }
        }
        EXPECT_GT(red, 20);
    }
}

}  // namespace
}  // namespace arbook
