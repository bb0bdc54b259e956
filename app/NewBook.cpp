/*
 * Creates the folders and starter files of a new book from texts held as string constants.
 * writeNewBook checks the target folder, makes the subfolders, writes the files in list order and
 * prints what to do next. The constants depend on one another by name: the catalogue maps scene
 * names to the paths in the file list, the scenes' buttons pass those scene names to GotoScene,
 * and the tour addresses nodes and the page's target by the names the AR scene gives them.
 * Renaming one means changing the others.
 */
#include "NewBook.h"

#include <fstream>
#include <ostream>
#include <utility>
#include <vector>

#include "ExitCodes.h"

namespace arbook {

namespace {

// firstScene must be one of the keys under scenes, and the scene paths must match the file list in
// writeNewBook. The two tracker files are named here but not written by the template, so `arbook
// check` reports them as missing until the dataset is built as TrackerData/Pages. The AR scene
// looks for a target called page12, and the dataset builder names targets after image files, so
// the page image has to be page12.png or the like.
const char* const kCatalogue = R"({
  "name": "mybook",
  "firstScene": "AR",
  "scenes": {
    "AR": "scenes/ar.json",
    "Lesson": "scenes/lesson.json",
    "Loading": "scenes/loading.json"
  },
  "settings": {
    "screen.width": 1080,
    "screen.height": 1920,
    "tracker.files": "TrackerData/Pages.dat,TrackerData/Pages.xml"
  }
}
)";

// The AR scene. SystemLock is the lock controller every AR scene needs: it holds the two cameras (the
// marker camera that sees the pages, the lock camera that draws content locked to the screen) and
// the screen's buttons. Each printed page is a node with an ImageTarget (its name in the tracker
// dataset), a VDOTrackableEventHandler (found and lost) and an ObjectManagerVDO (shows its content
// on the page when found, locks it to the screen when lost).
const char* const kArScene = R"({
  "nodes": [
    { "name": "SystemLock", "components": [
        { "type": "SystemLock",
          "closebtn": "@Canvas/CloseBtn", "likeBtn": "@Canvas/LikeBtn", "backBtn": "@Canvas/LessonBtn",
          "resetBtn": "@Canvas/ResetBtn", "resetCamera": "@CamPos",
          "panelAdjustModel": "@Canvas/PanelAdjust", "onLock": "@LockCamera/OnLock",
          "canvasFull": "@CanvasFull", "arCam": "@CamPos/ARCamera", "posCam": "@LockCamera" } ] },
    { "name": "CamPos", "children": [
        { "name": "ARCamera", "position": [0, 0, -10], "components": [ { "type": "Camera", "cullingMask": 1 } ] } ] },
    { "name": "LockCamera", "position": [100, 0, -10],
      "components": [ { "type": "Camera", "cullingMask": 256, "depth": 1 } ],
      "children": [ { "name": "OnLock", "position": [0, 0, 10] } ] },
    { "name": "Page1", "components": [
        { "type": "ImageTarget", "targetName": "page12", "arCamera": "@CamPos/ARCamera" },
        { "type": "VDOTrackableEventHandler" },
        { "type": "ObjectManagerVDO", "ar_id": 1, "content": "@Page1/Anchor/Content", "onMarker": "@Page1/Anchor" } ],
      "children": [ { "name": "Anchor", "children": [
        { "name": "Content", "components": [ { "type": "MeshFilter" }, { "type": "Renderer" } ] } ] } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "CloseBtn", "components": [
            { "type": "RectTransform", "anchoredPosition": [-440, 880], "size": [120, 120] },
            { "type": "Image", "color": [0.9, 0.2, 0.2, 1] },
            { "type": "Button", "onClick": [ { "node": "@SystemLock", "call": "SystemLock.ClearLock" } ] } ] },
        { "name": "ResetBtn", "components": [
            { "type": "RectTransform", "anchoredPosition": [-300, 880], "size": [120, 120] },
            { "type": "Image", "color": [0.2, 0.6, 0.9, 1] },
            { "type": "Button", "onClick": [ { "node": "@SystemLock", "call": "SystemLock.ResetModel" } ] } ] },
        { "name": "LikeBtn", "active": false, "components": [
            { "type": "RectTransform", "anchoredPosition": [-160, 880], "size": [120, 120] }, { "type": "Toggle" } ] },
        { "name": "LessonBtn", "components": [
            { "type": "RectTransform", "anchoredPosition": [400, -860], "size": [240, 120] },
            { "type": "Image", "color": [0.2, 0.7, 0.3, 1] },
            { "type": "Button", "onClick": [ { "node": "@Scenes", "call": "SceneManager.GotoScene", "args": ["Lesson"] } ] } ],
          "children": [ { "name": "Label", "components": [
              { "type": "RectTransform", "size": [240, 120] }, { "type": "Text", "text": "Lesson", "fontSize": 40 } ] } ] },
        { "name": "PanelAdjust", "active": false } ] },
    { "name": "CanvasFull", "components": [ { "type": "Canvas", "enabled": false, "sortOrder": 5 } ] },
    { "name": "Scenes", "components": [ { "type": "SceneManager" } ] }
  ]
}
)";

// A lesson scene: a screen of UI with a question, an answer field and a button back to the pages.
const char* const kLessonScene = R"({
  "nodes": [
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Question", "components": [
            { "type": "RectTransform", "anchoredPosition": [0, 600], "size": [900, 200] },
            { "type": "Text", "text": "How many faces has a cube?", "fontSize": 56 } ] },
        { "name": "Answer", "components": [
            { "type": "RectTransform", "anchoredPosition": [0, 300], "size": [600, 120] },
            { "type": "InputField", "characterLimit": 2, "contentType": "IntegerNumber" } ] },
        { "name": "BackBtn", "components": [
            { "type": "RectTransform", "anchoredPosition": [0, -700], "size": [400, 140] },
            { "type": "Image", "color": [0.2, 0.7, 0.3, 1] },
            { "type": "Button", "onClick": [ { "node": "@Scenes", "call": "SceneManager.GotoScene", "args": ["AR"] } ] } ],
          "children": [ { "name": "Label", "components": [
              { "type": "RectTransform", "size": [400, 140] }, { "type": "Text", "text": "Back to the pages", "fontSize": 40 } ] } ] } ] },
    { "name": "Scenes", "components": [ { "type": "SceneManager" } ] }
  ]
}
)";

// Scene changes go through "Loading", which loads the scene SceneManager.GotoScene named.
const char* const kLoadingScene = R"({
  "nodes": [ { "name": "Loading", "components": [ { "type": "LoadingSceneManager" } ] } ]
}
)";

// A tour: the scripted tracker shows and hides the page; the scenario checks what a pupil would see.
const char* const kTour = R"(# The page is found: its content shows on the page. The page is lost: the content locks to the
# screen. Close unlocks it. The lesson button opens the lesson, whose button comes back.
book ..
start AR
frames 1
expect shown Page1/Anchor/Content no

target page12 tracked
frames 1
expect shown Page1/Anchor/Content yes
expect global SystemLock.isLock false

target page12 nopose
frames 1
expect global SystemLock.isLock true

tap Canvas/CloseBtn
expect global SystemLock.isLock false

tap Canvas/LessonBtn
frames 2
expect scene Lesson
type Canvas/Answer "6"
expect text Canvas/Answer "6"
tap Canvas/BackBtn
frames 2
expect scene AR
)";

}  // namespace

// Stops at the first failure and leaves in place what was already made, so once anything has been
// created in the folder a second run is refused until it is emptied. The check of the folder comes
// before any write, which keeps an existing book from being overwritten.
int writeNewBook(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing folder passes, and so does an existing empty one; a plain file or a folder with
    // anything in it is refused. If exists cannot tell, it gives false and the run goes on to
    // create_directories, which has its own error check. If is_empty cannot tell, it gives false
    // too, and the folder is refused.
    if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
        err << "arbook new: " << dir.string() << " already exists and is not an empty folder; nothing was written\n";
        return kExitFailed;
    }
    // Paths are relative to the new book. A file in a new subfolder needs that folder in the list
    // below as well, because ofstream does not create folders.
    const std::vector<std::pair<const char*, const char*>> files = {
        {"book.json", kCatalogue},         {"scenes/ar.json", kArScene},   {"scenes/lesson.json", kLessonScene},
        {"scenes/loading.json", kLoadingScene}, {"tours/first.scenario", kTour},
    };
    // scenes and tours are filled below; pages and TrackerData stay empty for the page images and
    // the built dataset. create_directories also makes `dir` itself and its missing parents.
    for (const char* folder : {"scenes", "tours", "pages", "TrackerData"}) {
        fs::create_directories(dir / folder, ec);
        if (ec) {
            err << "arbook new: cannot make " << (dir / folder).string() << ": " << ec.message() << "\n";
            return kExitFailed;
        }
    }
    for (const auto& [name, text] : files) {
        // Binary mode keeps the line ends as they are in the constants; text mode on Windows would
        // add a carriage return to each.
        std::ofstream file(dir / name, std::ios::binary);
        file << text;
        // Flushing here brings out write errors that would otherwise surface in the destructor,
        // where they go unnoticed. A failed open is caught by the same test, since the stream is
        // then already in a failed state.
        if (!file.flush()) {
            err << "arbook new: cannot write " << (dir / name).string() << "\n";
            return kExitFailed;
        }
        out << "wrote " << (dir / name).string() << "\n";
    }
    out << "next: put the page images in " << (dir / "pages").string() << " and build the tracker dataset (docs/making-a-book.md)\n";
    return kExitOk;
}

}  // namespace arbook
