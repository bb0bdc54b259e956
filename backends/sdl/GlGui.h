#pragma once
// The immediate-mode GUI drawn with OpenGL: buttons, labels and lines with the style in force at each
// call, their text shaped like the rest of the UI's (GlUiPainter's fonts and glyph atlas).
//
// The calls of a GUI frame (FramePhase::Gui, after the scene and the UI were drawn) are kept and, at
// the end of the frame, drawn over the UI into the target the UI was drawn into. Clicks come from
// the app's TouchInput, as the pointer's touches: a press that goes down and comes up inside the
// same button clicks it in the frame in which it comes up. The first button drawn there takes it,
// as RecordingGui does.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Gui.h"
#include "platform/gui/GuiCommand.h"

namespace arbook {

class App;
class GlUiPainter;

class GlGui : public Gui {
public:
    // Default text sizes when the style says 0 ("the font's default size").
    static constexpr int kDefaultButtonFontSize = 16;
    static constexpr int kDefaultLabelFontSize = 16;

    // A GUI of `app`, whose TouchInput and Screen it reads each frame.
    explicit GlGui(App& app) : app_(app) {}

    // Draws a button later this frame; true when a click armed for this frame lies in `rect`.
    bool button(const GuiRect& rect, const std::string& text) override;
    // Draws `text` from the top-left corner of `rect`, wrapped to its width.
    void label(const GuiRect& rect, const std::string& text) override;
    // Draws a line; smoothed edges when `antiAlias` is set.
    void line(Vec2 a, Vec2 b, const Color& color, float width, bool antiAlias) override;
    // Starts a GUI frame: default style, last frame's drawing forgotten, this frame's clicks armed.
    void beginFrame() override;

    // Where to draw: the target GlUiPainter drew the UI into this frame (it calls this).
    void setTarget(std::weak_ptr<GlUiPainter*> painter, unsigned framebuffer, int width, int height);
    // Draws this frame's calls into the target; nothing when no UI was painted yet.
    void drawFrame();

    // Calls of this GUI frame.
    std::size_t callCount() const { return calls_.size(); }
    // Clicks armed for this frame that no button has taken yet.
    std::size_t clicksArmed() const { return armed_.size(); }

private:
    struct Click {
        Vec2 down, up;  // GUI pixels
    };
    GuiCommand makeCall(GuiCommand::Kind kind, const GuiRect& rect, const std::string& text) const;
    Vec2 toGui(Vec2 screen) const;
    void drawButton(const GuiCommand& c);
    void drawLabel(const GuiCommand& c);
    void drawLine(const GuiCommand& c);

    App& app_;
    std::vector<GuiCommand> calls_;
    std::map<int, Vec2> pressed_;  // where each finger went down, GUI pixels
    std::vector<Click> armed_;
    std::weak_ptr<GlUiPainter*> painter_;
    unsigned framebuffer_ = 0;
    int width_ = 0, height_ = 0;
};

// Provides a GlGui as the app's Gui service: begins a GUI frame at the start of every
// FramePhase::Gui and draws it in FramePhase::EndOfFrame. A second call returns the installed one.
GlGui& installGlGui(App& app);

}  // namespace arbook
