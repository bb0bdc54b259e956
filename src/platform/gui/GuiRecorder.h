#pragma once
// The immediate-mode GUI as every backend keeps it: each call of the current GUI frame recorded with
// the style in force at it, and buttons told of their clicks by the GUI's one click rule (GuiClicks:
// press and release inside the button). The clicks come from the app's touches (TouchInput), read
// at the start of each GUI frame. A backend draws what was recorded (GlGui) or lets tests read it
// (RecordingGui); neither decides when a button is clicked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Gui.h"
#include "platform/gui/GuiClicks.h"
#include "platform/gui/GuiCommand.h"

namespace arbook {

class App;

class GuiRecorder : public Gui {
public:
    // A GUI of `app`, whose TouchInput (if any) and Screen it reads at the start of each GUI frame.
    explicit GuiRecorder(App& app) : app_(app) {}

    // Records the call; true when one of this frame's clicks went down and came up in `rect` (the
    // click is used up).
    bool button(const GuiRect& rect, const std::string& text) override;
    // Records the call.
    void label(const GuiRect& rect, const std::string& text) override;
    // Records the call.
    void line(Vec2 a, Vec2 b, const Color& color, float width, bool antiAlias) override;
    // Starts a GUI frame: the default style, the last frame's record forgotten, the presses and
    // releases of this frame's touches read and this frame's clicks armed.
    void beginFrame() override;

    // What the latest GUI frame drew, in call order (what the current one has drawn so far, during it).
    const std::vector<GuiCommand>& frame() const { return frame_; }
    std::size_t callCount() const { return frame_.size(); }
    // Number of GUI frames begun.
    std::uint64_t frameCount() const { return frames_; }
    // The recorded calls of one kind, in order.
    std::vector<const GuiCommand*> commands(GuiCommand::Kind kind) const;
    // The first button of the latest frame with this text, or nullptr.
    const GuiCommand* findButton(const std::string& text) const;
    // Clicks of the current frame that no button has taken yet.
    std::size_t clicksArmed() const { return clicks_.armed(); }

protected:
    App& app() const { return app_; }
    // The click rule's state: a backend may add presses of its own (a test's clicks).
    GuiClicks& clicks() { return clicks_; }
    const GuiClicks& clicks() const { return clicks_; }

private:
    GuiCommand record(GuiCommand::Kind kind, const GuiRect& rect, const std::string& text) const;

    App& app_;
    std::vector<GuiCommand> frame_;
    std::uint64_t frames_ = 0;
    GuiClicks clicks_;
};

}  // namespace arbook
