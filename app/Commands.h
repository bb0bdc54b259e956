#pragma once
// The subcommands of the `arbook` executable. Each returns the process exit code.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace arbook {

int checkBook(const std::filesystem::path& book);
int listTypes(bool json);
struct PlayOptions {
    std::filesystem::path dataDir;                            // kept across runs when given
    std::vector<std::pair<std::string, std::string>> settings;  // KEY=VALUE from the command line
};
int playScenario(const std::filesystem::path& scenario, const PlayOptions& options = {});
struct RunOptions {
    std::filesystem::path book;         // the book folder
    int frames = 600;                   // frames of 1/60 s to run
    bool framesGiven = false;           // false: a window runs until it is closed
    std::filesystem::path screenshot;   // PNG of the last frame (drawn offscreen); empty: none
    std::string scene;                  // the scene to start with; empty: the book's first scene
    std::string camera;                 // camera number, /dev/videoN or video file for the tracker; empty: scripted tracker
    int windowWidth = 0, windowHeight = 0;  // --window WxH: the window's (and so the Screen's) size; 0: fit the display
    bool fullscreen = false;            // --fullscreen: the window covers the display
    bool once = false;                  // a camera video ends the input at its end instead of starting again
    std::filesystem::path calibrationFolder{};  // saved camera calibrations; empty: the app's data folder's
};
class App;
// The tracker of a run: with options.camera, the camera tracker on that camera or video file (in
// lock-step with the frames when the run is on the virtual clock: `virtualClock`), replacing the
// scripted tracker; else the scripted tracker. False, with `error` naming the camera or file, when it
// cannot be opened.
bool installRunTracker(App& app, const RunOptions& options, bool virtualClock, std::string& error);
// Whether a run should stop before its next frame: with `once`, when the camera video has ended.
bool cameraRunEnded(App& app, const RunOptions& options);
// Runs a book: in a window when there is a display or a screenshot is asked for, else headless.
int runBook(const RunOptions& options);

}  // namespace arbook
