#pragma once
// The start-up component of the app's first scene. On Android, when the app runs from an expansion
// file, it first copies the tracker's data files out of the installed archive into the persistent
// data folder (one at a time), waits five seconds, and then goes on; everywhere else it goes on in
// the first frame. Going on means: to "Scene_Logo" when the user has registered (the preference
// "Poll" exists), otherwise to `nextScene`, through the "Loading" scene.
//
// The files to copy are the setting "tracker.files": comma-separated paths relative to the
// streaming-assets folder, which name the copies in the persistent data folder too.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace arbook {

class AndroidSplitLoadFirstScene : public Component {
public:
    // The scene to go to when the user has not registered; replaced by "Scene_Logo" when the user has.
    std::string nextScene;

    // The scene a registered user goes to.
    static constexpr const char* kLogoScene = "Scene_Logo";
    // Seconds between the end of the copy and the change of scene.
    static constexpr double kSettleSeconds = 5.0;

    // Reads the list of files to copy from the settings.
    void onCreate() override;
    // Writes the files to copy to the log (error level), and warns once when no web host is set.
    void onStart() override;
    // The start-up decision, every frame until the scene changes.
    void onUpdate() override;

    // Chooses the first scene and changes to it through "Loading".
    void StartApp();
    // The copy sequence: every file of `paths` in order, one at a time, then the wait, then StartApp().
    Routine CheckSetUp();
    // Copies one packaged file to the persistent data folder unless it is there already.
    Routine PullStreamingAssetFromObb(std::string sapath);

    // State for tests and scenarios.
    bool copyStarted() const { return obbisok; }
    bool sceneChangeStarted() const { return loading; }
    const std::vector<std::string>& filesToCopy() const { return paths; }

    // The entries of a comma-separated list, blanks around each entry trimmed, empty entries dropped.
    static std::vector<std::string> splitList(const std::string& text);

private:
    // True when the Android copy applies: an Android device running from an expansion file.
    bool runsFromExpansionFile() const;
    void warnAboutMissingHosts();

    bool obbisok = false;       // the copy sequence has been started
    bool loading = false;       // the scene change has been started
    bool replacefiles = false;  // copy a file even when it was copied before (nothing sets it)
    std::vector<std::string> paths;
};

}  // namespace arbook
