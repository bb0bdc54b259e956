/*
 * Takes one marker's content through found, locked and released, sharing state with the other
 * managers through SystemLock's statics. FoundObj shows and plays the content and sets
 * isLockReady; a loss after that locks the content through LockingNow instead of hiding it. While
 * SystemLock::isLock is set, FoundObj returns at once, until ClearLockingNow clears the flag,
 * hides the content and turns tracking back on.
 */
#include "marker/ObjectManagerVDO.h"

#include "common/MultimediaManager.h"
#include "marker/ChangeSound.h"
#include "marker/LikeSystem.h"
#include "marker/SystemLock.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/physics/Camera.h"
#include "platform/tracker/ImageTarget.h"
#include "platform/ui/Canvas.h"

namespace arbook {

ARBOOK_REGISTER(ObjectManagerVDO) {
    type.field("ar_id", &ObjectManagerVDO::ar_id)
        .required("content", &ObjectManagerVDO::content)
        .field("vdoManager", &ObjectManagerVDO::vdoManager)
        .field("onMarker", &ObjectManagerVDO::onMarker)
        .field("isVdoContent", &ObjectManagerVDO::isVdoContent)
        .field("isLockReady", &ObjectManagerVDO::isLockReady)
        .field("isVDO", &ObjectManagerVDO::isVDO)
        .field("forceLock", &ObjectManagerVDO::forceLock)
        .field("isAdjustUI", &ObjectManagerVDO::isAdjustUI)
        .field("isNotContentLock", &ObjectManagerVDO::isNotContentLock)
        .op("FoundObj", &ObjectManagerVDO::FoundObj)
        .op("LostObj", &ObjectManagerVDO::LostObj)
        .op("LockingNow", &ObjectManagerVDO::LockingNow)
        .op("ClearLockingNow", &ObjectManagerVDO::ClearLockingNow)
        .op("ClearLock", &ObjectManagerVDO::ClearLock)
        .op("ResetModel", &ObjectManagerVDO::ResetModel);
}

namespace {
void show(Ref<Node>& n, bool on) {
    if (n) n->setActive(on);
}
const char* boolText(bool b) { return b ? "True" : "False"; }
}  // namespace

void ObjectManagerVDO::onCreate() {
    // Looked up from content, so any earlier value is replaced; without isVDO the manager is kept
    // but its media calls are skipped.
    vdoManager = content ? content->getComponent<MultimediaManager>() : nullptr;
    if (isVDO && !vdoManager) {
        log().error("ObjectManagerVDO on " + node().path() +
                    ": isVDO is set but the content carries no media controller; media calls are skipped");
    }
}

void ObjectManagerVDO::resetMedia() {
    if (!isVDO || !vdoManager) return;
    log().info("Animation RESET");
    vdoManager->Reset(false);
    vdoManager->ResetToStandby();
}

// Needs content to be set; both callers check it first. Clearing the local transform puts the
// content exactly on its new anchor.
void ObjectManagerVDO::placeContent(Node* anchor) {
    content->setParent(anchor, false);
    content->resetLocalTransform();
}

void ObjectManagerVDO::setTracking(bool on) {
    if (auto* target = node().getComponent<ImageTarget>()) target->setTracking(on);
}

void ObjectManagerVDO::FoundObj() {
    // A find during a lock changes nothing, not even isLockReady.
    if (SystemLock::isLock) return;
    isLockReady = true;
    log().info(std::string("LockNow ==> ") + boolText(SystemLock::lockNow));
    // Resets the media before the content is shown and played; it clears lockNow but does not
    // touch isLock.
    ClearLock();
    if (present(*this, content, "content")) content->setActive(true);
    if (isVDO && vdoManager) {
        vdoManager->SetMovie();
        // SetMovie may have unloaded the scene's controller; read the Ref again.
        if (vdoManager) vdoManager->Play();
    }
    if (SystemLock* lock = SystemLock::systemLock.get()) {
        lock->onMarker = onMarker;
        lock->imageTarget = &node();
        show(lock->closebtn, false);
        show(lock->resetBtn, false);
        show(lock->likeBtn, true);
    } else {
        reportMissing(*this, "SystemLock.systemLock");
    }
    // Must be set before CheckLike, which reads this static id.
    LikeSystem::ar_id = ar_id;
    if (LikeSystem* like = LikeSystem::instance.get()) like->CheckLike();
    // Comes last because LockingNow needs isLockReady and shows the close and reset buttons that
    // the block above hides.
    if (forceLock) LockingNow();
}

void ObjectManagerVDO::ClearLock() {
    resetMedia();
    SystemLock::lockNow = false;
}

void ObjectManagerVDO::LostObj() {
    if (!SystemLock::isLock) {
        // First loss after a find: the content locks. If it could not lock, a further loss finds
        // the flag clear and takes the other branch, which resets the media and hides the content.
        if (isLockReady) {
            LockingNow();
        } else {
            resetMedia();
            if (content) content->setActive(false);
            if (SystemLock* lock = SystemLock::systemLock.get()) lock->ClearButton();
        }
    }
    // Cleared after LockingNow, which would otherwise refuse to lock.
    isLockReady = false;
}

void ObjectManagerVDO::LockingNow() {
    if (!isLockReady || SystemLock::isLock) return;
    SystemLock* lock = SystemLock::systemLock.get();
    if (!lock) {
        reportMissing(*this, "SystemLock.systemLock");
        return;
    }
    if (!present(*this, content, "content")) return;
    // Set only once the controller and content are known to exist, so a refused lock does not
    // block later finds.
    SystemLock::isLock = true;
    // Full-screen content keeps its parent and layer and leaves lockNow and tracking alone; the
    // canvas is shown in its place.
    if (isVdoContent) {
        if (present(*lock, lock->canvasFull, "canvasFull")) lock->canvasFull->setEnabled(true);
        content->setActive(false);
        return;
    }
    // Without onLock the content stays under its present parent, but the rest of the lock still
    // goes ahead.
    if (present(*lock, lock->onLock, "onLock")) placeContent(lock->onLock.get());
    // ClearLockingNow puts layer 0 back under the same flag, so the flag must not change during a
    // lock.
    if (!isNotContentLock) content->setLayerRecursive(8);
    SystemLock::lockNow = true;
    // The locked content is what the adjust buttons act on, and close, reset and unlock act on this
    // marker even when another page was found after it.
    SystemLock::content = content;
    lock->imageTarget = &node();
    lock->onMarker = onMarker;
    show(lock->closebtn, true);
    show(lock->resetBtn, true);
    show(lock->backBtn, false);
    show(lock->panelAdjustModel, isAdjustUI);
    lock->mainCam = lock->posCam;
    if (isVDO && vdoManager) vdoManager->Play();
    // Tracking stays off for this marker until ClearLockingNow turns it on.
    setTracking(false);
}

void ObjectManagerVDO::ClearLockingNow() {
    // Released before the controller is checked, so markers can be found again even without one.
    SystemLock::isLock = false;
    SystemLock* lock = SystemLock::systemLock.get();
    if (!lock) reportMissing(*this, "SystemLock.systemLock");
    // Must match the branch LockingNow took: this one has no parent or layer to restore.
    if (isVdoContent) {
        if (lock && lock->canvasFull) lock->canvasFull->setEnabled(false);
        if (isVDO) {
            resetMedia();
        } else if (ChangeSound* sound = content ? content->getComponent<ChangeSound>() : nullptr) {
            sound->Stop();
        }
    } else {
        if (content) {
            // Back under the page anchor of the marker found last; this manager's own anchor when the
            // lock controller has none, so the content never becomes a loose scene root.
            Node* anchor = lock && lock->onMarker ? lock->onMarker.get() : onMarker.get();
            placeContent(anchor);
            if (!isNotContentLock) content->setLayerRecursive(0);
        }
        SystemLock::lockNow = false;
        // Leaves the shared reference alone when it already points to another manager's content.
        if (SystemLock::content == content.get()) SystemLock::content.reset();
        if (lock) {
            show(lock->closebtn, false);
            show(lock->resetBtn, false);
            lock->imageTarget.reset();
            show(lock->likeBtn, false);
            show(lock->panelAdjustModel, false);
            show(lock->backBtn, true);
        }
        resetMedia();
    }
    // Hidden on both paths; the next accepted FoundObj shows it again.
    if (content) content->setActive(false);
    setTracking(true);
    if (lock) {
        lock->ClearButton();
        // Undoes the switch to posCam; the full-screen path never made it, and setting arCam
        // applies there too.
        lock->mainCam = lock->arCam;
    }
}

void ObjectManagerVDO::ResetModel() {
    // Resets against the current parent, which is the lock anchor during a lock and the page
    // anchor after release.
    if (present(*this, content, "content")) content->resetLocalTransform();
}

}  // namespace arbook
