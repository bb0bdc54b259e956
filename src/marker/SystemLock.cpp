/*
 * Turns button operations into calls on three targets: the ObjectManagerVDO on imageTarget for
 * locking and resetting, the present media controller for playback, and the content node for the
 * move, turn and scale steps. The lock state is static, so other components can read it without
 * holding a controller. Locking and the adjust steps do nothing while imageTarget or content,
 * respectively, is unset. SetPresentVDO has to come before the playback buttons are of use, as it
 * supplies both the controller they drive and the flag that decides whether their row shows.
 */
#include "marker/SystemLock.h"

#include "common/MultimediaManager.h"
#include "marker/ObjectManagerVDO.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/physics/Camera.h"
#include "platform/ui/Canvas.h"

namespace arbook {

// The strings are the keys that bindings use, so a binding depends on the string here and not on
// the method's C++ name. The global entries also carry the start values of the static members.
ARBOOK_REGISTER(SystemLock) {
    type.global("systemLock", &SystemLock::systemLock, Ref<SystemLock>())
        .global("isLock", &SystemLock::isLock, false)
        .global("lockNow", &SystemLock::lockNow, false)
        .global("vdoManagerNow", &SystemLock::vdoManagerNow, Ref<MultimediaManager>())
        .global("content", &SystemLock::content, Ref<Node>())
        .required("closebtn", &SystemLock::closebtn)
        .required("likeBtn", &SystemLock::likeBtn)
        .required("backBtn", &SystemLock::backBtn)
        .required("resetBtn", &SystemLock::resetBtn)
        .required("resetCamera", &SystemLock::resetCamera)
        .field("playBtn", &SystemLock::playBtn)
        .field("pauseBtn", &SystemLock::pauseBtn)
        .field("stopBtn", &SystemLock::stopBtn)
        .field("reModelBtn", &SystemLock::reModelBtn)
        .required("panelAdjustModel", &SystemLock::panelAdjustModel)
        .field("imageTarget", &SystemLock::imageTarget)
        .field("onMarker", &SystemLock::onMarker)
        .required("onLock", &SystemLock::onLock)
        .required("canvasFull", &SystemLock::canvasFull)
        .field("mainCam", &SystemLock::mainCam)
        .required("arCam", &SystemLock::arCam)
        .required("posCam", &SystemLock::posCam)
        .field("font", &SystemLock::font)
        .field("fontSize", &SystemLock::fontSize)
        .field("moveFactor", &SystemLock::moveFactor)
        .field("rotateFactor", &SystemLock::rotateFactor)
        .field("scaleFactor", &SystemLock::scaleFactor)
        .state("isControlUI", [](const SystemLock& s) { return s.controlUI(); })
        .op("SetLock", &SystemLock::SetLock)
        .op("ClearLock", &SystemLock::ClearLock)
        .op("ClearLockObject", &SystemLock::ClearLockObject)
        .op("LockObjectNow", &SystemLock::LockObjectNow)
        .op("ResetModel", &SystemLock::ResetModel)
        .op("PlayButtonClicked", &SystemLock::PlayButtonClicked)
        .op("PauseButtonClicked", &SystemLock::PauseButtonClicked)
        .op("StopButtonClicked", &SystemLock::StopButtonClicked)
        .op("ClearButton", &SystemLock::ClearButton)
        .op("PlayFullscreen", &SystemLock::PlayFullscreen)
        .op("CloseFullscreen", &SystemLock::CloseFullscreen)
        .op("MoveUp", &SystemLock::MoveUp)
        .op("MoveDown", &SystemLock::MoveDown)
        .op("MoveRight", &SystemLock::MoveRight)
        .op("MoveLeft", &SystemLock::MoveLeft)
        .op("RotateUp", &SystemLock::RotateUp)
        .op("RotateDown", &SystemLock::RotateDown)
        .op("RotateRight", &SystemLock::RotateRight)
        .op("RotateLeft", &SystemLock::RotateLeft)
        .op("ScaleUp", &SystemLock::ScaleUp)
        .op("ScaleDown", &SystemLock::ScaleDown);
}

namespace {
// An unset node is skipped without a report, which is what lets a scene leave out playback
// buttons.
void show(const Ref<Node>& n, bool on) {
    if (n) n->setActive(on);
}

// A routine that waits one frame and ends: the full-screen player has nothing to show.
Routine oneFrame() { co_await nextFrame(); }

// Gives nullptr both for an unset marker and for a node without a manager, so callers need a
// single test.
ObjectManagerVDO* managerOn(const Ref<Node>& marker) {
    return marker ? marker->getComponent<ObjectManagerVDO>() : nullptr;
}
}  // namespace

// A controller created later replaces this one in systemLock. Any mainCam from the scene is
// overwritten, so the marker camera is the one in use at the start.
void SystemLock::onCreate() {
    systemLock = this;
    if (present(*this, closebtn, "closebtn")) closebtn->setActive(false);
    if (present(*this, resetBtn, "resetBtn")) resetBtn->setActive(false);
    lockNow = false;
    ClearButton();
    mainCam = arCam;
}

void SystemLock::SetLock() {}

// The manager on imageTarget unlocks first; the buttons and lockNow are then cleared even if there
// was no manager to ask.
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

// The camera rig goes back to its fixed pose, 1.5 up and tilted 10 about X, whether or not a
// marker manager was there to reset its content.
void SystemLock::ResetModel() {
    if (ObjectManagerVDO* m = managerOn(imageTarget)) m->ResetModel();
    if (!present(*this, resetCamera, "resetCamera")) return;
    resetCamera->setLocalPosition(Vec3(0, 1.5f, 0));
    resetCamera->setLocalScale(Vec3(1, 1, 1));
    resetCamera->setLocalEulerAngles(Vec3(10, 0, 0));
}

// Both members are set before PlayButtonClicked because it reads them: the flag decides whether
// the row shows, the controller is what gets played. Without isUI the media still starts, and the
// row is then hidden in case an earlier controller left it showing.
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
    // Switching off a parent node does not silence the controller here; switching off its own node
    // does.
    MultimediaManager* m = vdo.get();
    return m && m->node().activeSelf() ? m : nullptr;
}
}  // namespace

void SystemLock::PlayButtonClicked() {
    showRow();
    if (MultimediaManager* m = listening(vdoManagerNow)) m->Play();
}

// Pausing is done with the controller's Stop, while the stop button uses Reset(false).
void SystemLock::PauseButtonClicked() {
    showRow();
    if (MultimediaManager* m = listening(vdoManagerNow)) m->Stop();
}

void SystemLock::StopButtonClicked() {
    showRow();
    if (MultimediaManager* m = listening(vdoManagerNow)) m->Reset(false);
}

void SystemLock::showRow() {
    // A controller presented without isUI keeps its row hidden even when a playback operation is
    // invoked.
    if (!isControlUI_) return;
    // The whole row shows whatever the state: play is not swapped for pause.
    show(pauseBtn, true);
    show(playBtn, true);
    show(stopBtn, true);
    show(reModelBtn, true);
}

// Leaves the row alone when the flag is off; SetPresentVDO has already hidden it for a controller
// presented that way. The flag itself stays set, so the next playback operation shows the row
// again.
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

// The step is in the parent's space, so up follows the anchor's axes rather than the world's. With
// moveFactor 1, a local y of 2 becomes 3; no limit is applied.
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

// Turns are about the content's own axes, so after a RotateRight the axis used here has turned
// along with the content.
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

// The step is added, not multiplied, so uneven scales change their proportions: with scaleFactor
// 1, (1, 2, 1) becomes (2, 3, 2).
void SystemLock::ScaleUp() {
    if (content) content->setLocalScale(content->localScale() + Vec3(scaleFactor));
}

void SystemLock::ScaleDown() {
    // No lower bound: past zero the content is mirrored.
    if (content) content->setLocalScale(content->localScale() - Vec3(scaleFactor));
}

}  // namespace arbook
