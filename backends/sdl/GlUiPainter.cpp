#include "backends/sdl/GlUiPainter.h"

#include <algorithm>
#include <array>
#include <optional>

#include "backends/sdl/GlGui.h"
#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/text/AssetFiles.h"
#include "backends/sdl/text/Gl2dPainter.h"
#include "backends/sdl/text/SpriteCache.h"
#include "backends/sdl/text/TextDrawer.h"
#include "platform/App.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectTransform.h"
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
constexpr float kCaretWidth = 2;

Color faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// The corners of box rectangle `min`..`max` (pixels from the frame's bottom-left corner) on screen.
std::array<Vec2, 4> boxCorners(const ScreenFrame& f, Vec2 min, Vec2 max) {
    return {TextDrawer::toScreen(f, min), TextDrawer::toScreen(f, {max.x, min.y}), TextDrawer::toScreen(f, max),
            TextDrawer::toScreen(f, {min.x, max.y})};
}

Vec2 boxSize(const ScreenFrame& f) { return f.localMax() - f.localMin(); }

// The rectangle that scroll views above `node` leave visible (nullopt: no scroll view above).
std::optional<ClipRect> clipOf(const Node& node) {
    std::optional<ClipRect> clip;
    for (const Node* p = node.parent(); p; p = p->parent()) {
        const auto* scroll = p->getComponent<ScrollRect>();
        const auto* paged = p->getComponent<PagedScrollView>();
        if (!(scroll && scroll->isActiveAndEnabled()) && !(paged && paged->isActiveAndEnabled())) continue;
        const ScreenFrame view = RectTransform::frameOf(*p);
        ClipRect r{view.boundsMin(), view.boundsMax()};
        if (clip) {
            r.min = {std::max(r.min.x, clip->min.x), std::max(r.min.y, clip->min.y)};
            r.max = {std::min(r.max.x, clip->max.x), std::min(r.max.y, clip->max.y)};
            r.max = {std::max(r.max.x, r.min.x), std::max(r.max.y, r.min.y)};
        }
        clip = r;
    }
    return clip;
}

TextStyle styleOf(const App& app, const Text& text, float alpha) {
    TextStyle s;
    if (auto file = bookAssetFile(app.settings(), text.font.path)) s.fonts.push_back(file->string());
    s.fonts.push_back(uiFontSetting(app.settings()));
    s.size = text.fontSize;
    s.color = faded(text.color, alpha);
    const int a = static_cast<int>(text.alignment);
    s.vertical = a / 3 == 0 ? VerticalAlign::Top : a / 3 == 1 ? VerticalAlign::Middle : VerticalAlign::Bottom;
    s.horizontal = a % 3 == 0 ? HorizontalAlign::Left : a % 3 == 1 ? HorizontalAlign::Center : HorizontalAlign::Right;
    return s;
}

void drawCaret(Gl2dPainter& painter, const ScreenFrame& frame, const LaidOutText& laid, const Color& color) {
    if (laid.lines.empty()) return;
    const TextLine& line = laid.lines.back();
    const float x = line.left + line.width + 1;
    const float below = std::max(laid.lineHeight - laid.ascender, 0.0f);
    painter.quad(boxCorners(frame, {x, line.baseline - below}, {x + kCaretWidth, line.baseline + laid.ascender}), color);
}

void drawSlider(Gl2dPainter& painter, const Slider& slider, const UiDrawItem& item, bool hasImage) {
    const ScreenFrame& f = item.frame;
    const Vec2 s = boxSize(f);
    const float alpha = item.alpha * (slider.isInteractable() ? 1.0f : 0.5f);
    const float x = slider.normalizedValue() * s.x;
    if (!hasImage) painter.quad(boxCorners(f, {0, s.y * 0.3f}, {s.x, s.y * 0.7f}), faded(kSliderTrack, alpha));
    painter.quad(boxCorners(f, {0, s.y * 0.3f}, {x, s.y * 0.7f}), faded(kSliderFill, alpha));
    const float hw = std::clamp(s.y * 0.5f, 4.0f, 12.0f);
    painter.quad(boxCorners(f, {x - hw, 0}, {x + hw, s.y}), faded(kHandleBorder, alpha));
    painter.quad(boxCorners(f, {x - hw + 1, 1}, {x + hw - 1, s.y - 1}), faded(kHandle, alpha));
}

void drawArrow(Gl2dPainter& painter, const Dropdown& dropdown, const UiDrawItem& item) {
    const ScreenFrame& f = item.frame;
    const Vec2 s = boxSize(f);
    const float a = std::min(s.y * 0.15f, s.x * 0.1f);
    const Vec2 c{s.x - s.y * 0.5f, s.y * 0.5f};
    const Text* caption = dropdown.captionText.get();
    const Color color = faded(caption ? caption->color : kArrow, item.alpha);
    const Vec2 tip = TextDrawer::toScreen(f, {c.x, c.y - a * 0.5f});
    painter.quad({tip, tip, TextDrawer::toScreen(f, {c.x + a, c.y + a * 0.5f}), TextDrawer::toScreen(f, {c.x - a, c.y + a * 0.5f})},
                 color);
}

}  // namespace

std::unique_ptr<GlUiPainter> GlUiPainter::create(std::string& error) {
    std::unique_ptr<GlUiPainter> p(new GlUiPainter());
    p->painter_ = Gl2dPainter::create(error);
    if (!p->painter_) {
        error = "UI: " + error;
        return nullptr;
    }
    auto sink = p->errorSink_;
    auto report = [sink](const std::string& e) {
        if (*sink) (*sink)->log().error(e);
    };
    p->text_ = std::make_unique<TextDrawer>(report);
    p->sprites_ = std::make_unique<SpriteCache>(report);
    p->self_ = std::make_shared<GlUiPainter*>(p.get());
    return p;
}

GlUiPainter::~GlUiPainter() = default;

void GlUiPainter::paint(App& app, int width, int height) {
    *errorSink_ = &app;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // The GUI runs after this phase and draws over what is painted here, into the same target.
    if (auto* gui = dynamic_cast<GlGui*>(app.services().find<Gui>())) gui->setTarget(self_, static_cast<unsigned>(target), width, height);
    painter_->begin(width, height);
    text_->beginFrame();
    const UIInput* input = app.services().find<UIInput>();
    const InputField* focused = input ? input->focused() : nullptr;
    for (const UiDrawItem& item : UiTree::drawList(app)) paintItem(app, item, focused);
    painter_->end();
}

void GlUiPainter::paintItem(App& app, const UiDrawItem& item, const InputField* focused) {
    const Node& node = *item.node;
    const ScreenFrame& f = item.frame;
    painter_->setClip(clipOf(node));
    const auto* image = node.getComponent<Image>();
    const bool drawsImage = image && image->enabled();
    if (drawsImage) {
        const Color color = faded(image->color, item.alpha);
        const auto corners = f.corners();
        const auto file = bookAssetFile(app.settings(), image->sprite.path);
        const unsigned texture = file ? sprites_->texture(*file) : 0;
        if (texture) {
            // The picture's top row (t = 0) at the rectangle's top edge.
            painter_->quad(corners, color, Gl2dPainter::Fill::Texture, texture,
                           {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}});
        } else {
            painter_->quad(corners, color);
        }
    }
    if (const auto* slider = node.getComponent<Slider>(); slider && slider->isActiveAndEnabled()) {
        drawSlider(*painter_, *slider, item, drawsImage);
    }
    if (const auto* dropdown = node.getComponent<Dropdown>(); dropdown && dropdown->isActiveAndEnabled()) {
        drawArrow(*painter_, *dropdown, item);
    }
    const auto* text = node.getComponent<Text>();
    if (text && text->enabled()) {
        const TextStyle style = styleOf(app, *text, item.alpha);
        const LaidOutText& laid = text_->draw(*painter_, f, text->shown(), style);
        if (focused && focused->textComponent.get() == text) drawCaret(*painter_, f, laid, style.color);
    }
    if (focused && &focused->node() == &node && !focused->textComponent) {
        // A field without a text of its own: the caret at its left edge.
        const Vec2 s = boxSize(f);
        painter_->quad(boxCorners(f, {4, s.y * 0.2f}, {4 + kCaretWidth, s.y * 0.8f}), faded(kArrow, item.alpha));
    }
}

}  // namespace arbook
