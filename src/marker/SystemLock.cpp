#include "marker/SystemLock.h"

#include "common/MultimediaManager.h"
#include "marker/ObjectManagerVDO.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/physics/Camera.h"
#include "platform/ui/Canvas.h"

namespace arbook {

ARBOOK_REGISTER(SystemLock) {
    type.about(
        "the lock controller of an AR scene: locks found content to the screen, runs the screen's buttons, "
        "holds the cameras");
    type.global("systemLock", &SystemLock::systemLock, Ref<SystemLock>(), "the last lock controller created")
        .global("isLock", &SystemLock::isLock, false, "some content is locked")
        .global("lockNow", &SystemLock::lockNow, false, "a content has moved to the screen anchor")
        .global("vdoManagerNow", &SystemLock::vdoManagerNow, Ref<MultimediaManager>(),
                "the present media controller")
        .global("content", &SystemLock::content, Ref<Node>(), "the locked content the adjust steps act on")
        .required("closebtn", &SystemLock::closebtn, "the close button, shown while content is locked")
        .required("likeBtn", &SystemLock::likeBtn, "the like button of the lock screen")
        .required("backBtn", &SystemLock::backBtn, "the back button of the lock screen")
        .required("resetBtn", &SystemLock::resetBtn, "the reset button, shown while content is locked")
        .required("resetCamera", &SystemLock::resetCamera, "the camera rig ResetModel puts back")
        .field("playBtn", &SystemLock::playBtn, "the play button of the playback row (optional)")
        .field("pauseBtn", &SystemLock::pauseBtn, "the pause button of the playback row (optional)")
        .field("stopBtn", &SystemLock::stopBtn, "the stop button of the playback row (optional)")
        .field("reModelBtn", &SystemLock::reModelBtn, "the replay button of the playback row (optional)")
        .required("panelAdjustModel", &SystemLock::panelAdjustModel,
                  "the panel of move, turn and scale buttons")
        .field("imageTarget", &SystemLock::imageTarget, "the marker node of the marker found last")
        .field("onMarker", &SystemLock::onMarker, "the page anchor of the marker found last")
        .required("onLock", &SystemLock::onLock, "the screen anchor that locked content moves to")
        .required("canvasFull", &SystemLock::canvasFull,
                  "the full-screen canvas, enabled while a full-screen video is locked")
        .field("mainCam", &SystemLock::mainCam, "the camera in use; set to arCam when the scene starts")
        .required("arCam", &SystemLock::arCam, "the camera that sees the printed pages")
        .required("posCam", &SystemLock::posCam, "the camera that draws locked content")
        .field("font", &SystemLock::font, "font of the screen labels")
        .field("fontSize", &SystemLock::fontSize, "size of the screen labels, pixels")
        .field("moveFactor", &SystemLock::moveFactor, "distance of one move step, world units")
        .field("rotateFactor", &SystemLock::rotateFactor, "angle of one turn step, degrees")
        .field("scaleFactor", &SystemLock::scaleFactor, "scale change of one scale step")
        .state(
            "isControlUI", [](const SystemLock& s) { return s.controlUI(); },
            "the present media controller wants the playback row")
        .op("SetLock", &SystemLock::SetLock, "does nothing (kept for bindings)")
        .op("ClearLock", &SystemLock::ClearLock, "unlocks the content and hides the close and reset buttons")
        .op("ClearLockObject", &SystemLock::ClearLockObject, "unlocks the content of the marker found last")
        .op("LockObjectNow", &SystemLock::LockObjectNow,
            "locks the content of the marker found last to the screen")
        .op("ResetModel", &SystemLock::ResetModel,
            "puts the locked content and the camera rig back to their start")
        .op("PlayButtonClicked", &SystemLock::PlayButtonClicked, "plays the present media controller")
        .op("PauseButtonClicked", &SystemLock::PauseButtonClicked, "pauses the present media controller")
        .op("StopButtonClicked", &SystemLock::StopButtonClicked,
            "stops and rewinds the present media controller")
        .op("ClearButton", &SystemLock::ClearButton, "hides the playback row")
        .op("PlayFullscreen", &SystemLock::PlayFullscreen, {"path", "sound"}, "shows a video full screen")
        .op("CloseFullscreen", &SystemLock::CloseFullscreen, "closes the full-screen video")
        .op("MoveUp", &SystemLock::MoveUp, "moves the locked content up by moveFactor")
        .op("MoveDown", &SystemLock::MoveDown, "moves the locked content down by moveFactor")
        .op("MoveRight", &SystemLock::MoveRight, "moves the locked content right by moveFactor")
        .op("MoveLeft", &SystemLock::MoveLeft, "moves the locked content left by moveFactor")
        .op("RotateUp", &SystemLock::RotateUp, "turns the locked content up by rotateFactor")
        .op("RotateDown", &SystemLock::RotateDown, "turns the locked content down by rotateFactor")
        .op("RotateRight", &SystemLock::RotateRight, "turns the locked content right by rotateFactor")
        .op("RotateLeft", &SystemLock::RotateLeft, "turns the locked content left by rotateFactor")
        .op("ScaleUp", &SystemLock::ScaleUp, "enlarges the locked content by scaleFactor")
        .op("ScaleDown", &SystemLock::ScaleDown, "shrinks the locked content by scaleFactor");
}

namespace {
void show(const Ref<Node>& n, bool on) {
    if (n) n->setActive(on);
}

// A routine that waits one frame and ends: the full-screen player has nothing to show.
Routine oneFrame() { co_await nextFrame(); }

ObjectManagerVDO* managerOn(const Ref<Node>& marker) {
    return marker ? marker->getComponent<ObjectManagerVDO>() : nullptr;
}
}  // namespace

void SystemLock::onCreate() {
    systemLock = this;
    if (present(*this, closebtn, "closebtn")) closebtn->setActive(false);
    if (present(*this, resetBtn, "resetBtn")) resetBtn->setActive(false);
    lockNow = false;
    ClearButton();
    mainCam = arCam;
}

void SystemLock::SetLock() {}

void SystemLock::ClearLock() {
    ClearLockObject();
    show(closebtn, false);
    show(resetBtn, false);
    lockNow = false;
}

void SystemLock::ClearLockObject() {
    if (ObjectManagerVDO* m = managerOn(imageTarget)) m->ClearLockingNow();
}

void SystemLock::LockObjectNow() {
    if (ObjectManagerVDO* m = managerOn(imageTarget)) m->LockingNow();
}

void SystemLock::ResetModel() {
    if (ObjectManagerVDO* m = managerOn(imageTarget)) m->ResetModel();
    if (!present(*this, resetCamera, "resetCamera")) return;
    resetCamera->setLocalPosition(Vec3(0, 1.5f, 0));
    resetCamera->setLocalScale(Vec3(1, 1, 1));
    resetCamera->setLocalEulerAngles(Vec3(10, 0, 0));
}

void SystemLock::SetPresentVDO(MultimediaManager* vdo, bool isUI) {
    vdoManagerNow = vdo;
    isControlUI_ = isUI;
    PlayButtonClicked();
    if (!isControlUI_) {
        show(playBtn, false);
        show(pauseBtn, false);
        show(stopBtn, false);
        show(reModelBtn, false);
    }
}

namespace {
// The present controller if it should hear the lock screen's buttons: set, and its node's own flag on.
MultimediaManager* listening(const Ref<MultimediaManager>& vdo) {
    MultimediaManager* m = vdo.get();
    return m && m->node().activeSelf() ? m : nullptr;
}
}  // namespace

void SystemLock::PlayButtonClicked() {
    showRow();
    if (MultimediaManager* m = listening(vdoManagerNow)) m->Play();
}

void SystemLock::PauseButtonClicked() {
    showRow();
    if (MultimediaManager* m = listening(vdoManagerNow)) m->Stop();
}

void SystemLock::StopButtonClicked() {
    showRow();
    if (MultimediaManager* m = listening(vdoManagerNow)) m->Reset(false);
}

void SystemLock::showRow() {
    if (!isControlUI_) return;
    // The whole row shows whatever the state: play is not swapped for pause.
    show(pauseBtn, true);
    show(playBtn, true);
    show(stopBtn, true);
    show(reModelBtn, true);
}

void SystemLock::ClearButton() {
    if (!isControlUI_) return;
    show(playBtn, false);
    show(pauseBtn, false);
    show(stopBtn, false);
    show(reModelBtn, false);
}

void SystemLock::PlayFullscreen(std::string path, std::string sound) {
    (void)path;
    (void)sound;
    startRoutine(oneFrame());
}

void SystemLock::CloseFullscreen() {}

void SystemLock::MoveUp() {
    if (content) content->setLocalPosition(content->localPosition() + Vec3(0, moveFactor, 0));
}

void SystemLock::MoveDown() {
    if (content) content->setLocalPosition(content->localPosition() + Vec3(0, -moveFactor, 0));
}

void SystemLock::MoveRight() {
    if (content) content->setLocalPosition(content->localPosition() + Vec3(moveFactor, 0, 0));
}

void SystemLock::MoveLeft() {
    // In world space, unlike the other three moves.
    if (content) content->setPosition(content->position() + Vec3(-moveFactor, 0, 0));
}

void SystemLock::RotateUp() {
    if (content) content->rotate(Vec3(rotateFactor, 0, 0), Space::Self);
}

void SystemLock::RotateDown() {
    if (content) content->rotate(Vec3(-rotateFactor, 0, 0), Space::Self);
}

void SystemLock::RotateRight() {
    if (content) content->rotate(Vec3(0, rotateFactor, 0), Space::Self);
}

void SystemLock::RotateLeft() {
    if (content) content->rotate(Vec3(0, -rotateFactor, 0), Space::Self);
}

void SystemLock::ScaleUp() {
    if (content) content->setLocalScale(content->localScale() + Vec3(scaleFactor));
}

void SystemLock::ScaleDown() {
    // No lower bound: past zero the content is mirrored.
    if (content) content->setLocalScale(content->localScale() - Vec3(scaleFactor));
}

}  // namespace arbook
