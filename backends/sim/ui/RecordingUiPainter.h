#pragma once
// The headless UI painter: draws nothing and keeps the display list the UI would be drawn from
// (uiDisplayList, platform/ui/UiDrawing.h), made in the Render phase as the desktop's painter makes
// it, so that tests and scenario checks can see what the screen showed in the latest frame.

#include <cstdint>

#include "platform/ui/DisplayList.h"

namespace arbook {

class App;

class RecordingUiPainter {
public:
    // What the UI drew in the latest Render phase (empty before the first). Its node pointers are
    // valid until the scene changes.
    const DisplayList& frame() const { return frame_; }
    // Render phases recorded.
    std::uint64_t frameCount() const { return frames_; }
    // Records `app`'s display list as this frame's; the installed hook calls it.
    void record(App& app);

private:
    DisplayList frame_;
    std::uint64_t frames_ = 0;
};

// Provides a RecordingUiPainter service that records the UI in every FramePhase::Render. A second
// call returns the installed one.
RecordingUiPainter& installRecordingUiPainter(App& app);

}  // namespace arbook
