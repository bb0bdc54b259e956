// What the UI draws, as the platform's display list: primitives per element and their order, the
// clips of scroll views, the look of sliders, dropdown arrows and carets, group opacity, and the
// headless recorder that keeps each frame's list.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "backends/sim/ui/RecordingUiPainter.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawing.h"

using namespace arbook;
using namespace arbook::uitest;

namespace {

using Kind = DrawCommand::Kind;

// Keeps the order and includes clip pushes and pops, so one comparison checks the count, the order
// and the nesting of what was drawn.
std::vector<Kind> kinds(const DisplayList& list) {
    std::vector<Kind> out;
    for (const auto& c : list.commands) out.push_back(c.kind);
    return out;
}

class DisplayListTest : public UiTest {
protected:
    // Builds the list anew on each call, so a test can change a component and compare the lists
    // before and after without running a frame.
    DisplayList list() { return uiDisplayList(app); }
    Text& text(Node& n, const char* content) {
        auto& t = n.addComponent<Text>();
        t.text = content;
        return t;
    }
};

TEST_F(DisplayListTest, ElementsAreDrawnParentsFirstWithTheirPicturesColoursAndTexts) {
    Node& panel = element("Panel", {0, 0}, {200, 100});
    panel.getComponent<Image>()->color = {1, 0, 0, 1};
    Node& icon = element("Icon", {-50, 0}, {40, 40}, &panel);
    icon.getComponent<Image>()->sprite = AssetPath{"ui/icon.png"};
    icon.getComponent<Image>()->color = {0, 1, 0, 1};
    // The final false leaves out the Image that element otherwise adds, so the caption adds a Text
    // command and no quad.
    Node& caption = element("Caption", {50, 0}, {80, 30}, &panel, false);
    Text& t = text(caption, "สวัสดี");
    t.fontSize = 20;
    t.font = AssetPath{"fonts/thai.ttf"};
    t.color = {0, 0, 1, 1};
    t.alignment = TextAlignment::LowerRight;
    // The group sits on the panel but reaches its children too: each colour below was set with
    // alpha 1 and is expected with 1 * 0.5 = 0.5.
    auto& group = panel.addComponent<CanvasGroup>();
    group.alpha = 0.5f;

    const DisplayList l = list();
    // An Image without a sprite becomes a Quad and one with a sprite a Picture; the panel comes
    // before both of its children.
    ASSERT_EQ(kinds(l), (std::vector<Kind>{Kind::Quad, Kind::Picture, Kind::Text}));
    const DrawCommand& quad = l.commands[0];
    EXPECT_EQ(quad.node, &panel);
    EXPECT_EQ(quad.corners, RectTransform::frameOf(panel).corners());
    for (const Color& c : quad.colors) EXPECT_EQ(c, (Color{1, 0, 0, 0.5f}));

    const DrawCommand& picture = l.commands[1];
    EXPECT_EQ(picture.node, &icon);
    EXPECT_EQ(picture.picture.path, "ui/icon.png");
    EXPECT_EQ(picture.color, (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(picture.corners, RectTransform::frameOf(icon).corners());
    // The picture's top row at the rectangle's top edge.
    EXPECT_EQ(picture.uv, (std::array<Vec2, 4>{Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}}));

    const DrawCommand* run = l.findText("สวัสดี");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->node, &caption);
    EXPECT_EQ(run->fontSize, 20);
    EXPECT_EQ(run->font.path, "fonts/thai.ttf");
    EXPECT_EQ(run->color, (Color{0, 0, 1, 0.5f}));
    // The single LowerRight value is split into one horizontal and one vertical setting in the
    // command.
    EXPECT_EQ(run->horizontal, HorizontalAlign::Right);
    EXPECT_EQ(run->vertical, VerticalAlign::Bottom);
    EXPECT_TRUE(run->wrap);
    EXPECT_FALSE(run->caret);
    EXPECT_EQ(run->frame.corners(), RectTransform::frameOf(caption).corners());
}

TEST_F(DisplayListTest, ATextRunShowsWhatTheTextShows) {
    Text& t = text(element("Long", {0, 0}, {100, 50}, nullptr, false), "");
    // One-byte letters let the cut fall exactly on the limit; with longer characters the size
    // check below might not hold exactly.
    t.text = std::string(Text::kMaxShownBytes + 100, 'a');
    const DisplayList l = list();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l.commands[0].text, t.shown());
    EXPECT_EQ(l.commands[0].text.size(), Text::kMaxShownBytes);
}

// Covers three ways to be left out: a disabled Image, an inactive node whose Image is still
// enabled, and a disabled Text.
TEST_F(DisplayListTest, SwitchedOffGraphicsAndInactiveElementsDrawNothing) {
    Node& off = element("Off", {0, 0}, {50, 50});
    off.getComponent<Image>()->setEnabled(false);
    Node& hidden = element("Hidden", {0, 0}, {50, 50});
    hidden.setActive(false);
    text(element("Mute", {0, 0}, {50, 50}, nullptr, false), "x").setEnabled(false);
    EXPECT_TRUE(list().empty());
}

TEST_F(DisplayListTest, ContentOfAScrollViewIsClippedToItAndNestedViewsToBoth) {
    Node& outer = element("Outer", {0, 0}, {200, 100});
    outer.addComponent<ScrollRect>();
    Node& inner = element("Inner", {80, 0}, {100, 60}, &outer);  // reaches out of Outer on the right
    inner.addComponent<PagedScrollView>();
    Node& deep = element("Deep", {0, 0}, {300, 300}, &inner);
    Node& beside = element("Beside", {0, 0}, {300, 300}, &outer);
    Node& after = element("After", {0, 0}, {10, 10});

    const DisplayList l = list();
    // In order: Outer's image, its clip, Inner's image, its clip, Deep, end of Inner's clip,
    // Beside, end of Outer's clip, After. A view pushes its clip after its own image and pops it
    // after its last child.
    ASSERT_EQ(kinds(l), (std::vector<Kind>{Kind::Quad, Kind::PushClip, Kind::Quad, Kind::PushClip, Kind::Quad,
                                           Kind::PopClip, Kind::Quad, Kind::PopClip, Kind::Quad}));
    // Screen 400x300: Outer spans 100..300 x 100..200; Inner 230..330 x 120..180.
    EXPECT_EQ(l.commands[1].node, &outer);
    EXPECT_EQ(l.commands[1].clip, (DrawClip{{100, 100}, {300, 200}}));
    // The pushed clip is already cut to the enclosing one: Inner reaches x 330, but Outer ends at
    // 300, so the right edge is min(330, 300) = 300.
    EXPECT_EQ(l.commands[3].clip, (DrawClip{{230, 120}, {300, 180}}));
    EXPECT_EQ(l.commands[4].node, &deep);
    EXPECT_EQ(l.clipAt(4), l.commands[3].clip);
    EXPECT_EQ(l.commands[6].node, &beside);
    // Popping Inner's clip brings back Outer's, so a later sibling of Inner is not held to Inner's
    // rectangle.
    EXPECT_EQ(l.clipAt(6), l.commands[1].clip);
    EXPECT_EQ(l.commands[8].node, &after);
    EXPECT_EQ(l.clipAt(8), std::nullopt);
    // The views themselves are not clipped by their own rectangles.
    EXPECT_EQ(l.clipAt(0), std::nullopt);
    EXPECT_EQ(l.clipAt(2), l.commands[1].clip);
}

TEST_F(DisplayListTest, ASwitchedOffScrollViewDoesNotClip) {
    Node& view = element("View", {0, 0}, {100, 100});
    view.addComponent<ScrollRect>().setEnabled(false);
    element("Content", {0, 0}, {300, 300}, &view);
    // Both images remain, and there is neither a push nor a pop: disabling the component removes
    // the clip, not the view's picture or content.
    EXPECT_EQ(kinds(list()), (std::vector<Kind>{Kind::Quad, Kind::Quad}));
}

TEST_F(DisplayListTest, ASliderShowsATrackAFillToItsValueAndAHandle) {
    // 200x20 at the screen centre: x 100..300, y 140..160.
    Node& bare = element("Bare", {0, 0}, {200, 20}, nullptr, false);
    auto& slider = bare.addComponent<Slider>();
    slider.value = 0.25f;
    const DisplayList l = list();
    ASSERT_EQ(kinds(l), (std::vector<Kind>(4, Kind::Quad)));
    // Track across the middle, fill to a quarter, handle centred on the value.
    EXPECT_EQ(l.commands[0].corners[0], Vec2(100, 146));
    EXPECT_EQ(l.commands[0].corners[2], Vec2(300, 154));
    // The fill ends at 100 + 0.25 * 200 = 150. Corners 0 and 2 are opposite, with the smallest and
    // the largest coordinates.
    EXPECT_EQ(l.commands[1].corners[2], Vec2(150, 154));
    // The handle is as wide as the slider is high, 20, so around x = 150 it spans 140..160.
    EXPECT_EQ(l.commands[2].corners[0], Vec2(140, 140));
    EXPECT_EQ(l.commands[2].corners[2], Vec2(160, 160));
    EXPECT_EQ(l.commands[1].colors[0].a, 1.0f);

    // With an Image of its own the image is the track; not interactable it is half as opaque.
    bare.addComponent<Image>();
    slider.interactable = false;
    const DisplayList faded = list();
    // The count stays at four because the image takes the place of the drawn track, which also
    // keeps the fill at index 1.
    ASSERT_EQ(kinds(faded), (std::vector<Kind>(4, Kind::Quad)));
    EXPECT_EQ(faded.commands[0].corners, RectTransform::frameOf(bare).corners());  // the image
    EXPECT_EQ(faded.commands[1].colors[0].a, 0.5f);                              // the fill
}

TEST_F(DisplayListTest, ADropdownShowsADownwardTriangleInItsCaptionsColour) {
    Node& box = element("Box", {0, 0}, {200, 40});  // x 100..300, y 130..170
    auto& dropdown = box.addComponent<Dropdown>();
    Node& label = element("Label", {0, 0}, {150, 40}, &box, false);
    Text& caption = text(label, "one");
    caption.color = {0, 0.5f, 0, 1};
    dropdown.captionText = &caption;
    const DisplayList l = list();
    // The arrow comes after the box's own image and before its children, so the label is drawn
    // over it if they overlap.
    ASSERT_EQ(kinds(l), (std::vector<Kind>{Kind::Quad, Kind::Quad, Kind::Text}));
    const DrawCommand& arrow = l.commands[1];
    // The triangle is sent as a quad with two corners at the same point, so it needs no command
    // kind of its own.
    EXPECT_EQ(arrow.corners[0], arrow.corners[1]);  // the tip
    // Screen y grows upwards here, so the smaller y is the lower point.
    EXPECT_LT(arrow.corners[0].y, arrow.corners[2].y);  // pointing down
    EXPECT_GT(arrow.corners[0].x, 250);                // at the right end
    EXPECT_EQ(arrow.colors[0], caption.color);
}

TEST_F(DisplayListTest, TheFocusedFieldsTextHasACaretAndAFieldWithoutTextACaretAtItsLeftEdge) {
    Node& fieldNode = element("Field", {0, 50}, {200, 40});
    auto& field = fieldNode.addComponent<InputField>();
    Node& shown = element("Shown", {0, 0}, {200, 40}, &fieldNode, false);
    Text& shownText = text(shown, "");
    shownText.color = {0.1f, 0.2f, 0.3f, 1};
    field.textComponent = &shownText;
    // The Text component starts empty, so the "12" looked up below can only have come from the
    // field.
    field.text = "12";
    Node& bareNode = element("Bare", {0, -50}, {200, 40});  // x 100..300, y 80..120
    auto& bare = bareNode.addComponent<InputField>();
    frame();

    EXPECT_FALSE(list().findText("12")->caret);
    input->setFocus(&field);
    const DisplayList focused = list();
    // Stops the test here if there is no caret, since the next line dereferences the optional.
    ASSERT_TRUE(focused.findText("12")->caret);
    EXPECT_EQ(*focused.findText("12")->caret, (DrawCaret{shownText.color, 2, 1}));
    EXPECT_EQ(focused.drawnFor(bareNode).size(), 1u);  // its image only

    input->setFocus(&bare);
    const DisplayList other = list();
    // The caret follows the focus: giving it to the second field takes it from the first without
    // any further call.
    EXPECT_FALSE(other.findText("12")->caret);
    const auto bareDrawn = other.drawnFor(bareNode);
    // With no Text to carry a caret, the field draws it as a second command after its image.
    ASSERT_EQ(bareDrawn.size(), 2u);
    // The caret stands 4 in from the left edge at 100 and is 2 wide; from y 88 to 112 it is 24
    // high, centred in the field's 80..120.
    EXPECT_EQ(bareDrawn[1]->corners[0], Vec2(104, 88));
    EXPECT_EQ(bareDrawn[1]->corners[2], Vec2(106, 112));
}

TEST_F(DisplayListTest, TheHeadlessRecorderKeepsWhatEachRenderPhaseDrew) {
    RecordingUiPainter& recorder = installRecordingUiPainter(app);
    // Installing again returns the recorder already there, so repeated calls don't split the
    // frames between two recorders.
    EXPECT_EQ(&installRecordingUiPainter(app), &recorder);
    EXPECT_TRUE(recorder.frame().empty());
    Node& panel = element("Panel", {0, 0}, {50, 50});
    frame();
    EXPECT_EQ(recorder.frameCount(), 1u);
    ASSERT_EQ(recorder.frame().size(), 1u);
    EXPECT_EQ(recorder.frame().commands[0].node, &panel);
    panel.setActive(false);
    frame();
    // A frame that draws nothing still counts, and its empty list replaces the previous one
    // instead of leaving the old commands in place.
    EXPECT_EQ(recorder.frameCount(), 2u);
    EXPECT_TRUE(recorder.frame().empty());
}

}  // namespace
