#pragma once
// Installs scripted touch input in an app.

namespace arbook {

class App;
class TouchInput;

// Provides a TouchInput service and a TouchScript service that feeds it, and builds the touches at
// the start of every FramePhase::Events (the script's steps for the frame first). Tests feed the
// returned input directly or queue gestures on app.service<TouchScript>(). A second call returns the installed one.
TouchInput& installSimInput(App& app);

}  // namespace arbook
