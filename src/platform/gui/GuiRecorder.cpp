/*
 * Stores each GUI call of the frame as a command stamped with the current style, and answers
 * buttons from the click state. beginFrame has to run before the frame's calls, because it empties
 * the record and arms the clicks that button then takes.
 */
#include "platform/gui/GuiRecorder.h"

#include "platform/App.h"
#include "platform/input/TouchInput.h"
#include "platform/Screen.h"

namespace arbook {

GuiCommand GuiRecorder::record(GuiCommand::Kind kind, const GuiRect& rect, const std::string& text) const {
    GuiCommand c;
    c.kind = kind;
    c.rect = rect;
    c.text = text;
    c.style = style();
    return c;
}

bool GuiRecorder::button(const GuiRect& rect, const std::string& text) {
    GuiCommand c = record(GuiCommand::Kind::Button, rect, text);
    // Buttons ask in call order, so of two overlapping ones the first called gets the click.
    c.clicked = clicks_.take(rect);
    frame_.push_back(std::move(c));
    return frame_.back().clicked;
}

void GuiRecorder::label(const GuiRect& rect, const std::string& text) {
    frame_.push_back(record(GuiCommand::Kind::Label, rect, text));
}

void GuiRecorder::line(Vec2 a, Vec2 b, const Color& color, float width, bool antiAlias) {
    GuiCommand c = record(GuiCommand::Kind::Line, {}, {});
    c.from = a;
    c.to = b;
    c.lineColor = color;
    c.lineWidth = width;
    c.antiAlias = antiAlias;
    frame_.push_back(std::move(c));
}

void GuiRecorder::beginFrame() {
    Gui::beginFrame();
    frame_.clear();
    ++frames_;
    if (const auto* touches = app_.services().find<TouchInput>()) {
        clicks_.feed(touches->touches(), static_cast<float>(Screen::of(app_).height()));
    }
    // Arming comes after feeding, so a finger lifted in this frame's touches clicks in this same
    // frame.
    clicks_.beginFrame();
}

// The pointers lead into frame_: recording another call or starting a frame can invalidate them.
std::vector<const GuiCommand*> GuiRecorder::commands(GuiCommand::Kind kind) const {
    std::vector<const GuiCommand*> out;
    for (const auto& c : frame_) {
        if (c.kind == kind) out.push_back(&c);
    }
    return out;
}

const GuiCommand* GuiRecorder::findButton(const std::string& text) const {
    for (const auto& c : frame_) {
        if (c.kind == GuiCommand::Kind::Button && c.text == text) return &c;
    }
    return nullptr;
}

}  // namespace arbook
