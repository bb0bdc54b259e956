#pragma once
// A GUI that draws nothing and keeps every call of the current GUI frame (GuiRecorder), so that tests
// can check what a screen showed. Buttons are clicked by the app's touches, as on the desktop, and a
// test can also click by position: a press and a release at that point, by the same rule.

#include <string>

#include "platform/gui/GuiRecorder.h"

namespace arbook {

class RecordingGui : public GuiRecorder {
public:
    using GuiRecorder::GuiRecorder;

    // A press and release at `point` (GUI pixels) for the next GUI frame; the first button drawn
    // there whose rectangle contains it reports it, and a click no button takes is dropped at the end
    // of that frame.
    void click(Vec2 point);
    // Clicks the centre of the first button of the latest frame with `text`. False when there is none.
    bool clickButton(const std::string& text);
    // Clicks made for the next frame.
    std::size_t clicksQueued() const { return clicks().pending(); }
};

}  // namespace arbook
