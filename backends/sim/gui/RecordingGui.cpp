#include "backends/sim/gui/RecordingGui.h"

#include <algorithm>

namespace arbook {

bool RecordingGui::button(const GuiRect& rect, const std::string& text) {
    GuiCommand c;
    c.kind = GuiCommand::Kind::Button;
    c.rect = rect;
    c.text = text;
    c.style = style();
    // The first button under a click takes it, as an immediate-mode GUI uses up the event.
    auto hit = std::find_if(armed_.begin(), armed_.end(), [&rect](Vec2 p) { return rect.contains(p); });
    if (hit != armed_.end()) {
        armed_.erase(hit);
        c.clicked = true;
    }
    frame_.push_back(std::move(c));
    return frame_.back().clicked;
}

void RecordingGui::label(const GuiRect& rect, const std::string& text) {
    GuiCommand c;
    c.kind = GuiCommand::Kind::Label;
    c.rect = rect;
    c.text = text;
    c.style = style();
    frame_.push_back(std::move(c));
}

void RecordingGui::line(Vec2 a, Vec2 b, const Color& color, float width, bool antiAlias) {
    GuiCommand c;
    c.kind = GuiCommand::Kind::Line;
    c.style = style();
    c.from = a;
    c.to = b;
    c.lineColor = color;
    c.lineWidth = width;
    c.antiAlias = antiAlias;
    frame_.push_back(std::move(c));
}

void RecordingGui::beginFrame() {
    Gui::beginFrame();
    frame_.clear();
    ++frames_;
    armed_ = std::move(queued_);
    queued_.clear();
}

std::vector<const GuiCommand*> RecordingGui::commands(GuiCommand::Kind kind) const {
    std::vector<const GuiCommand*> out;
    for (const auto& c : frame_) {
        if (c.kind == kind) out.push_back(&c);
    }
    return out;
}

const GuiCommand* RecordingGui::findButton(const std::string& text) const {
    for (const auto& c : frame_) {
        if (c.kind == GuiCommand::Kind::Button && c.text == text) return &c;
    }
    return nullptr;
}

void RecordingGui::click(Vec2 point) { queued_.push_back(point); }

bool RecordingGui::clickButton(const std::string& text) {
    const GuiCommand* b = findButton(text);
    if (!b) return false;
    click(b->rect.center());
    return true;
}

}  // namespace arbook
