#pragma once
// The immediate-mode GUI drawn with OpenGL. The calls of a GUI frame (FramePhase::Gui, after the
// scene and the UI were drawn) are recorded and clicked as every GUI backend does it (GuiRecorder);
// at the end of the frame their display list (guiDisplayList) is drawn over the UI, into the target
// the UI was drawn into, with the UI's painter and fonts (GlUiPainter).

#include "platform/gui/GuiRecorder.h"

namespace arbook {

class App;

class GlGui : public GuiRecorder {
public:
    // A GUI of `app`, whose TouchInput and Screen it reads each frame.
    explicit GlGui(App& app) : GuiRecorder(app) {}

    // Draws this frame's calls into the target the UI was painted into (the app's GlUiTarget);
    // nothing when no UI was painted yet.
    void drawFrame();
};

// Provides a GlGui as the app's Gui service: begins a GUI frame at the start of every
// FramePhase::Gui and draws it in FramePhase::EndOfFrame, over the UI (it provides the GlUiTarget
// service that GlUiPainter fills). A second call returns the installed one.
GlGui& installGlGui(App& app);

}  // namespace arbook
