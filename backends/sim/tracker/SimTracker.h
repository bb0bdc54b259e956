#pragma once
// Installs the scripted tracker in an app.

namespace arbook {

class App;
class ScriptedTracker;

// Provides a ScriptedTracker as the app's Tracker service and publishes its statuses at the start of
// every FramePhase::Events. Call before image targets are created; a second call returns the installed one.
ScriptedTracker& installScriptedTracker(App& app);

}  // namespace arbook
