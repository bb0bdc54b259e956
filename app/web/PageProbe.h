#pragma once
// What the page's scripts (and the browser tests driving them) can ask of the running app:
// arbook_probe(PATHS) answers, as JSON, the scene, the frames run, the image targets tracked now (and
// the status of each target that has one: "Detected", "Tracked" ...) and, for each node path of
// PATHS (one a line), whether it is shown and where it is on the canvas (CSS pixels from the top
// left: a UI element's centre, or a 3D node's origin as the top-most camera that draws its layer
// sees it); for a node with a video player also what the player shows (its file, whether it plays,
// its position, and its picture's size, serial, mean colour and pixel hash). arbook_hold(1) stops
// running frames, so that the canvas keeps the frame last drawn while it is read; arbook_hold(0)
// goes on.

#include <string>

namespace arbook {

class App;

// The app the probe answers about (nullptr: none yet).
void setProbedApp(App* app);
// The probe's answer for `paths` (node paths, one a line).
std::string probe(App& app, const std::string& paths);

}  // namespace arbook
