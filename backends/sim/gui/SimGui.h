#pragma once
// Installs the recording GUI in an app.

namespace arbook {

class App;
class RecordingGui;

// Provides a RecordingGui as the app's Gui service and begins a GUI frame at the start of every
// FramePhase::Gui, before any onGui hook. A second call returns the installed one.
RecordingGui& installSimGui(App& app);

}  // namespace arbook
