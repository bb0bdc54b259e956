#pragma once
// Every platform service of the browser app, in the order the desktop app installs its own: storage
// (preferences and the device id in localStorage, the data folders in the page's file system), the
// network (fetch), physics, the display (SDL's canvas with a WebGL 2 context, the desktop's
// renderer), sound and video (the page's media elements), the camera tracker on the browser's
// camera, input (SDL's pointer and touches on the canvas) and the immediate-mode GUI.

#include <filesystem>
#include <string>

namespace arbook {

class App;
class DesktopDisplay;

struct WebPlatformOptions {
    std::filesystem::path bookFolder = "/book";    // the book's files, loaded into the page before start
    std::filesystem::path dataFolder = "/data";    // the persistent data folder (kept in IndexedDB)
    int width = 0, height = 0;                     // the canvas, in pixels; 0: the book's screen size
    bool camera = true;                            // the browser's camera feeds the tracker; else the scripted one
};

// Installs the services into `app`, whose settings already hold the book's. The display, or nullptr
// with `error` set (no WebGL 2 in this browser) and nothing after the storage installed.
DesktopDisplay* installWebPlatform(App& app, const WebPlatformOptions& options, std::string& error);

}  // namespace arbook
