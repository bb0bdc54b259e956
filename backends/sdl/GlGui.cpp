#include "backends/sdl/GlGui.h"

#include <algorithm>
#include <cmath>

#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/GlUiPainter.h"
#include "backends/sdl/text/AssetFiles.h"
#include "backends/sdl/text/Gl2dPainter.h"
#include "backends/sdl/text/TextDrawer.h"
#include "platform/App.h"
#include "platform/input/TouchInput.h"
#include "platform/Screen.h"
#include "platform/ui/ScreenFrame.h"

namespace arbook {

namespace {

const Color kButtonFace{0.22f, 0.22f, 0.22f, 0.85f};
const Color kButtonEdge{0.55f, 0.55f, 0.55f, 0.9f};
const Color kText{1, 1, 1, 1};

Color tinted(const Color& base, const Color& tint) {
    auto c01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {base.r * c01(tint.r), base.g * c01(tint.g), base.b * c01(tint.b), base.a * c01(tint.a)};
}

}  // namespace

GuiCommand GlGui::makeCall(GuiCommand::Kind kind, const GuiRect& rect, const std::string& text) const {
    GuiCommand c;
    c.kind = kind;
    c.rect = rect;
    c.text = text;
    c.style = style();
    return c;
}

Vec2 GlGui::toGui(Vec2 screen) const {
    return {screen.x, static_cast<float>(Screen::of(app_).height()) - screen.y};
}

bool GlGui::button(const GuiRect& rect, const std::string& text) {
    calls_.push_back(makeCall(GuiCommand::Kind::Button, rect, text));
    auto hit = std::find_if(armed_.begin(), armed_.end(),
                            [&rect](const Click& k) { return rect.contains(k.down) && rect.contains(k.up); });
    if (hit == armed_.end()) return false;
    armed_.erase(hit);
    return true;
}

void GlGui::label(const GuiRect& rect, const std::string& text) { calls_.push_back(makeCall(GuiCommand::Kind::Label, rect, text)); }

void GlGui::line(Vec2 a, Vec2 b, const Color& color, float width, bool antiAlias) {
    GuiCommand c = makeCall(GuiCommand::Kind::Line, {}, {});
    c.from = a;
    c.to = b;
    c.lineColor = color;
    c.lineWidth = width;
    c.antiAlias = antiAlias;
    calls_.push_back(std::move(c));
}

void GlGui::beginFrame() {
    Gui::beginFrame();
    calls_.clear();
    armed_.clear();
    auto* touches = app_.services().find<TouchInput>();
    if (!touches) return;
    for (const Touch& t : touches->touches()) {
        switch (t.phase) {
            case TouchPhase::Began: pressed_[t.id] = toGui(t.position); break;
            case TouchPhase::Ended:
                if (auto it = pressed_.find(t.id); it != pressed_.end()) {
                    armed_.push_back({it->second, toGui(t.position)});
                    pressed_.erase(it);
                }
                break;
            case TouchPhase::Canceled: pressed_.erase(t.id); break;
            default: break;
        }
    }
}

void GlGui::setTarget(std::weak_ptr<GlUiPainter*> painter, unsigned framebuffer, int width, int height) {
    painter_ = std::move(painter);
    framebuffer_ = framebuffer;
    width_ = width;
    height_ = height;
}

void GlGui::drawFrame() {
    auto painter = painter_.lock();
    if (!painter || !*painter || calls_.empty() || width_ <= 0 || height_ <= 0) return;
    GlUiPainter& ui = **painter;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    ui.painter().begin(width_, height_);
    for (const GuiCommand& c : calls_) {
        switch (c.kind) {
            case GuiCommand::Kind::Button: drawButton(c); break;
            case GuiCommand::Kind::Label: drawLabel(c); break;
            case GuiCommand::Kind::Line: drawLine(c); break;
        }
    }
    ui.painter().end();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

namespace {

// The screen frame of a GUI rectangle (GUI pixels from the top-left, y down).
ScreenFrame frameOf(const GuiRect& r, int height) {
    ScreenFrame f;
    f.size = {std::max(r.width, 0.0f), std::max(r.height, 0.0f)};
    f.pivot = {0, 0};
    f.origin = {r.x, static_cast<float>(height) - r.y - f.size.y};
    return f;
}

TextStyle guiTextStyle(const App& app, const GuiStyle& style, int size, HorizontalAlign h, VerticalAlign v) {
    TextStyle s;
    if (auto file = bookAssetFile(app.settings(), style.font.path)) s.fonts.push_back(file->string());
    s.fonts.push_back(uiFontSetting(app.settings()));
    s.size = size;
    s.color = tinted(kText, style.color);
    s.horizontal = h;
    s.vertical = v;
    return s;
}

}  // namespace

void GlGui::drawButton(const GuiCommand& c) {
    GlUiPainter& ui = **painter_.lock();
    const ScreenFrame f = frameOf(c.rect, height_);
    ui.painter().quad(f.corners(), tinted(kButtonEdge, c.style.color));
    ScreenFrame inner = f;
    inner.origin = f.origin + Vec2{1, 1};
    inner.size = {std::max(f.size.x - 2, 0.0f), std::max(f.size.y - 2, 0.0f)};
    ui.painter().quad(inner.corners(), tinted(kButtonFace, c.style.color));
    const int size = c.style.buttonFontSize > 0 ? c.style.buttonFontSize : kDefaultButtonFontSize;
    ui.text().draw(ui.painter(), f, c.text, guiTextStyle(app_, c.style, size, HorizontalAlign::Center, VerticalAlign::Middle));
}

void GlGui::drawLabel(const GuiCommand& c) {
    GlUiPainter& ui = **painter_.lock();
    const int size = c.style.labelFontSize > 0 ? c.style.labelFontSize : kDefaultLabelFontSize;
    ui.text().draw(ui.painter(), frameOf(c.rect, height_), c.text,
                   guiTextStyle(app_, c.style, size, HorizontalAlign::Left, VerticalAlign::Top));
}

void GlGui::drawLine(const GuiCommand& c) {
    GlUiPainter& ui = **painter_.lock();
    const Vec2 a{c.from.x, static_cast<float>(height_) - c.from.y};
    const Vec2 b{c.to.x, static_cast<float>(height_) - c.to.y};
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= 0 || !(c.lineWidth > 0)) return;
    const Vec2 n = Vec2{-d.y, d.x} / length;  // unit normal
    const float half = c.lineWidth * 0.5f;
    const Color solid = c.lineColor;
    if (!c.antiAlias) {
        ui.painter().quad({a - n * half, b - n * half, b + n * half, a + n * half}, solid);
        return;
    }
    // A core half a pixel narrower on each side, and one-pixel edges fading out to nothing.
    const float core = std::max(half - 0.5f, 0.0f);
    Color clear = solid;
    clear.a = 0;
    ui.painter().quad({a - n * core, b - n * core, b + n * core, a + n * core}, solid);
    const float outer = core + 1;
    ui.painter().quad({a + n * core, b + n * core, b + n * outer, a + n * outer}, {solid, solid, clear, clear});
    ui.painter().quad({a - n * outer, b - n * outer, b - n * core, a - n * core}, {clear, clear, solid, solid});
}

GlGui& installGlGui(App& app) {
    // A second install would begin every GUI frame twice and drop the clicks armed by the first.
    if (auto* existing = dynamic_cast<GlGui*>(app.services().find<Gui>())) return *existing;
    auto& gui = static_cast<GlGui&>(app.services().provide<Gui>(std::make_unique<GlGui>(app)));
    // Looked up each frame: a later provide<Gui> replaces this one.
    app.addPhaseHook(FramePhase::Gui, [&app](double) {
        if (auto* g = dynamic_cast<GlGui*>(app.services().find<Gui>())) g->beginFrame();
    });
    app.addPhaseHook(FramePhase::EndOfFrame, [&app](double) {
        if (auto* g = dynamic_cast<GlGui*>(app.services().find<Gui>())) g->drawFrame();
    });
    return gui;
}

}  // namespace arbook
