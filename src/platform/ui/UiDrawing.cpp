/*
 * Walks the list from UiTree::drawList once and appends each element's draw commands, so later
 * commands lie over earlier ones. addElement turns one item into commands according to the
 * components on its node, while uiDisplayList keeps a stack of the clips in force and puts a
 * scroll view's descendants between PushClip and PopClip. Controls are laid out in pixels from the
 * frame's bottom-left corner and carried to the screen by boxPoint, whereas a clip is a plain min
 * and max taken from the view's screen bounds.
 */
#include "platform/ui/UiDrawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/App.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UiTree.h"

namespace arbook {

namespace {

const Color kSliderTrack{0.78f, 0.78f, 0.78f, 1};
const Color kSliderFill{0.20f, 0.50f, 0.90f, 1};
const Color kHandleBorder{0.35f, 0.35f, 0.35f, 1};
const Color kHandle{0.96f, 0.96f, 0.96f, 1};
const Color kArrow{0.2f, 0.2f, 0.2f, 1};
// Neither caret measure is multiplied by the frame's scale, unlike the font size in textRun.
constexpr float kCaretWidth = 2;
constexpr float kCaretGap = 1;

// Multiplies instead of replacing, so a colour keeps its own transparency: alpha 0.5 in an element
// of opacity 0.5 gives 0.25.
Color faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// The screen point of `p`, pixels from the frame's bottom-left corner along its axes.
Vec2 boxPoint(const ScreenFrame& f, Vec2 p) { return f.toScreen(f.localMin() + p); }

// The corners of box rectangle `min`..`max` (pixels from the frame's bottom-left corner) on screen.
std::array<Vec2, 4> boxCorners(const ScreenFrame& f, Vec2 min, Vec2 max) {
    // The order is bottom-left, bottom-right, top-right, top-left: a box from (0, 0) to (10, 4)
    // gives (0, 0), (10, 0), (10, 4), (0, 4) before the frame is applied.
    return {boxPoint(f, min), boxPoint(f, {max.x, min.y}), boxPoint(f, max), boxPoint(f, {min.x, max.y})};
}

Vec2 boxSize(const ScreenFrame& f) { return f.localMax() - f.localMin(); }

// A view that is switched off does not clip, so its content is then drawn past its rectangle.
bool clips(const Node& node) {
    const auto* scroll = node.getComponent<ScrollRect>();
    const auto* paged = node.getComponent<PagedScrollView>();
    return (scroll && scroll->isActiveAndEnabled()) || (paged && paged->isActiveAndEnabled());
}

// The search starts at the parent, so a node does not count as its own ancestor.
bool isAncestor(const Node& ancestor, const Node& node) {
    for (const Node* p = node.parent(); p; p = p->parent()) {
        if (p == &ancestor) return true;
    }
    return false;
}

// The view's rectangle inside the clip in force (`outer`, if any); an empty overlap stays empty.
DrawClip clipInside(const ScreenFrame& view, const DrawClip* outer) {
    DrawClip r{view.boundsMin(), view.boundsMax()};
    if (outer) {
        r.min = {std::max(r.min.x, outer->min.x), std::max(r.min.y, outer->min.y)};
        r.max = {std::min(r.max.x, outer->max.x), std::min(r.max.y, outer->max.y)};
        // Without this, rectangles that do not meet would give a max below the min: a view
        // spanning 0 to 100 in an outer clip spanning 150 to 200 gets min 150 and max 100, which
        // is raised to 150, a clip of no width.
        r.max = {std::max(r.max.x, r.min.x), std::max(r.max.y, r.min.y)};
    }
    return r;
}

// In a box of 200 by 20 at value 0.25, x is 50: the fill covers 0 to 50 at heights 6 to 14, and
// the handle, with a half width of 10, covers 40 to 60. At value 0 half of the handle lies left of
// the box.
void addSlider(DisplayList& out, const Slider& slider, const UiDrawItem& item, bool hasImage) {
    const ScreenFrame& f = item.frame;
    const Vec2 s = boxSize(f);
    const float alpha = item.alpha * (slider.isInteractable() ? 1.0f : 0.5f);
    const float x = slider.normalizedValue() * s.x;
    const Node* n = item.node;
    if (!hasImage) out.add(DrawCommand::quad(n, boxCorners(f, {0, s.y * 0.3f}, {s.x, s.y * 0.7f}), faded(kSliderTrack, alpha)));
    out.add(DrawCommand::quad(n, boxCorners(f, {0, s.y * 0.3f}, {x, s.y * 0.7f}), faded(kSliderFill, alpha)));
    const float hw = std::clamp(s.y * 0.5f, 4.0f, 12.0f);
    out.add(DrawCommand::quad(n, boxCorners(f, {x - hw, 0}, {x + hw, s.y}), faded(kHandleBorder, alpha)));
    // One pixel smaller on each side and drawn after the border quad, which leaves a one-pixel rim
    // of it visible.
    out.add(DrawCommand::quad(n, boxCorners(f, {x - hw + 1, 1}, {x + hw - 1, s.y - 1}), faded(kHandle, alpha)));
}

// In a box of 200 by 40, a is 6 and the centre is (180, 20), so the tip lies at (180, 17) and the
// upper corners at (186, 23) and (174, 23).
void addArrow(DisplayList& out, const Dropdown& dropdown, const UiDrawItem& item) {
    const ScreenFrame& f = item.frame;
    const Vec2 s = boxSize(f);
    const float a = std::min(s.y * 0.15f, s.x * 0.1f);
    const Vec2 c{s.x - s.y * 0.5f, s.y * 0.5f};
    const Text* caption = dropdown.captionText.get();
    const Color color = faded(caption ? caption->color : kArrow, item.alpha);
    const Vec2 tip = boxPoint(f, {c.x, c.y - a * 0.5f});
    // A quad needs four corners; giving the tip twice folds it into a triangle.
    out.add(DrawCommand::quad(item.node, {tip, tip, boxPoint(f, {c.x + a, c.y + a * 0.5f}), boxPoint(f, {c.x - a, c.y + a * 0.5f})},
                              color));
}

DrawCommand textRun(const Text& text, const UiDrawItem& item) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.node = item.node;
    c.frame = item.frame;
    c.text = std::string(text.shown());
    c.font = text.font;
    // Font sizes are layout pixels: drawn at the canvas's scale, like the rectangle.
    c.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * item.frame.scale)));
    c.color = faded(text.color, item.alpha);
    // The alignment values run row by row, three to a row, so the quotient gives the row and the
    // remainder the column: 5 is row 1, column 2, meaning middle right. Reordering the enumerators
    // would break this.
    const int a = static_cast<int>(text.alignment);
    c.vertical = a / 3 == 0 ? VerticalAlign::Top : a / 3 == 1 ? VerticalAlign::Middle : VerticalAlign::Bottom;
    c.horizontal = a % 3 == 0 ? HorizontalAlign::Left : a % 3 == 1 ? HorizontalAlign::Center : HorizontalAlign::Right;
    return c;
}

void addElement(DisplayList& out, const UiDrawItem& item, const InputField* focused) {
    const Node& node = *item.node;
    const ScreenFrame& f = item.frame;
    const auto* image = node.getComponent<Image>();
    // Asking enabled() is enough here, because drawList has already left out inactive nodes.
    const bool drawsImage = image && image->enabled();
    if (drawsImage) {
        const Color color = faded(image->color, item.alpha);
        if (image->sprite.empty()) {
            out.add(DrawCommand::quad(&node, f.corners(), color));
        } else {
            DrawCommand c;
            c.kind = DrawCommand::Kind::Picture;
            c.node = &node;
            c.corners = f.corners();
            c.color = color;
            c.picture = image->sprite;
            // The picture's top row (t = 0) at the rectangle's top edge.
            c.uv = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
            out.add(std::move(c));
        }
    }
    if (const auto* slider = node.getComponent<Slider>(); slider && slider->isActiveAndEnabled()) {
        // A disabled Image counts as none, so the slider then draws its own track.
        addSlider(out, *slider, item, drawsImage);
    }
    if (const auto* dropdown = node.getComponent<Dropdown>(); dropdown && dropdown->isActiveAndEnabled()) {
        addArrow(out, *dropdown, item);
    }
    const auto* text = node.getComponent<Text>();
    if (text && text->enabled()) {
        DrawCommand run = textRun(*text, item);
        // The caret travels with the text run and takes the run's colour, which is already faded,
        // so opacity is not applied twice.
        if (focused && focused->textComponent.get() == text) run.caret = DrawCaret{run.color, kCaretWidth, kCaretGap};
        out.add(std::move(run));
    }
    if (focused && &focused->node() == &node && !focused->textComponent) {
        // A field without a text of its own: the caret at its left edge.
        const Vec2 s = boxSize(f);
        out.add(DrawCommand::quad(&node, boxCorners(f, {4, s.y * 0.2f}, {4 + kCaretWidth, s.y * 0.8f}), faded(kArrow, item.alpha)));
    }
}

}  // namespace

// An app without UIInput still gets a full display list, only without a caret; the service is
// looked up here, not installed.
DisplayList uiDisplayList(App& app) {
    const UIInput* input = app.services().find<UIInput>();
    const InputField* focused = input ? input->focused() : nullptr;
    DisplayList out;
    // The scroll views whose clips are in force: the innermost last, each an ancestor of the next.
    std::vector<std::pair<const Node*, DrawClip>> clipping;
    // Takes the clip off the stack and writes the matching command together, so pushes and pops
    // stay balanced.
    auto pop = [&] {
        clipping.pop_back();
        DrawCommand c;
        c.kind = DrawCommand::Kind::PopClip;
        out.add(std::move(c));
    };
    // The list is depth-first, so a view's descendants follow it without a gap and the first item
    // outside its subtree ends its clip. Leaving two nested views at once pops twice, the inner
    // one first.
    for (const UiDrawItem& item : UiTree::drawList(app)) {
        while (!clipping.empty() && !isAncestor(*clipping.back().first, *item.node)) pop();
        addElement(out, item, focused);
        if (clips(*item.node)) {
            DrawCommand push;
            push.kind = DrawCommand::Kind::PushClip;
            push.node = item.node;
            // Each stored clip is already cut to those above it, so the innermost one is all that
            // has to be looked at.
            push.clip = clipInside(item.frame, clipping.empty() ? nullptr : &clipping.back().second);
            clipping.emplace_back(item.node, push.clip);
            out.add(std::move(push));
        }
    }
    while (!clipping.empty()) pop();
    return out;
}

}  // namespace arbook
