#pragma once
// A GUI that draws nothing and records every call of the current GUI frame, with the style in force
// at that call, so that tests can check what a screen showed. A test clicks by position: the click
// is handed, in the next GUI frame, to the first button drawn there.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Gui.h"
#include "platform/gui/GuiCommand.h"

namespace arbook {

class RecordingGui : public Gui {
public:
    // Records the call; true when an armed click lies in `rect` (the click is used up).
    bool button(const GuiRect& rect, const std::string& text) override;
    // Records the call.
    void label(const GuiRect& rect, const std::string& text) override;
    // Records the call.
    void line(Vec2 a, Vec2 b, const Color& color, float width, bool antiAlias) override;
    // Clears the record, puts the default style back and arms the clicks queued since the last frame.
    void beginFrame() override;

    // What the latest GUI frame drew, in call order (what the current one has drawn so far, during it).
    const std::vector<GuiCommand>& frame() const { return frame_; }
    // Number of GUI frames begun.
    std::uint64_t frameCount() const { return frames_; }
    // The recorded calls of one kind, in order.
    std::vector<const GuiCommand*> commands(GuiCommand::Kind kind) const;
    // The first button of the latest frame with this text, or nullptr.
    const GuiCommand* findButton(const std::string& text) const;

    // A click at `point` (GUI pixels) for the next GUI frame; the first button drawn whose rectangle
    // contains it reports it, and a click no button takes is dropped at the end of that frame.
    void click(Vec2 point);
    // Clicks the centre of the first button of the latest frame with `text`. False when there is none.
    bool clickButton(const std::string& text);
    // Clicks queued for the next frame.
    std::size_t clicksQueued() const { return queued_.size(); }
    // Clicks of the current frame that no button has taken yet.
    std::size_t clicksArmed() const { return armed_.size(); }

private:
    std::vector<GuiCommand> frame_;
    std::uint64_t frames_ = 0;
    std::vector<Vec2> queued_;
    std::vector<Vec2> armed_;
};

}  // namespace arbook
