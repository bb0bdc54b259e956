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
    type.about("the marker content manager")
        .needsInScene("SystemLock",
                      "the lock controller that locks found content to the screen and runs its buttons");
    type.field("ar_id", &ObjectManagerVDO::ar_id, "the marker's id, handed to the like toggle when found")
        .required("content", &ObjectManagerVDO::content, "the marker's content; hidden until found")
        .field("vdoManager", &ObjectManagerVDO::vdoManager,
               "the content's own media controller; set when created")
        .field("onMarker", &ObjectManagerVDO::onMarker, "the page anchor of the content")
        .field("isVdoContent", &ObjectManagerVDO::isVdoContent,
               "full-screen video: locking shows the full-screen canvas")
        .field("isLockReady", &ObjectManagerVDO::isLockReady,
               "found and not lost since; locking is refused without it")
        .field("isVDO", &ObjectManagerVDO::isVDO, "this manager drives the content's media controller")
        .field("forceLock", &ObjectManagerVDO::forceLock, "lock as soon as found")
        .field("isAdjustUI", &ObjectManagerVDO::isAdjustUI, "show the adjust panel while locked")
        .field("isNotContentLock", &ObjectManagerVDO::isNotContentLock,
               "leave the content's render layers alone")
        .op("FoundObj", &ObjectManagerVDO::FoundObj, "the marker has been found")
        .op("LostObj", &ObjectManagerVDO::LostObj, "the marker has been lost")
        .op("LockingNow", &ObjectManagerVDO::LockingNow,
            "locks the content to the screen (refused before found or while something is locked)")
        .op("ClearLockingNow", &ObjectManagerVDO::ClearLockingNow,
            "unlocks the content, hides it and gives tracking back")
        .op("ClearLock", &ObjectManagerVDO::ClearLock,
            "puts the content's media back to its arrival state and clears lockNow")
        .op("ResetModel", &ObjectManagerVDO::ResetModel, "puts the content back at its anchor's origin");
}

namespace {
void show(Ref<Node>& n, bool on) {
    if (n) n->setActive(on);
}
const char* boolText(bool b) { return b ? "True" : "False"; }
}  // namespace

void ObjectManagerVDO::onCreate() {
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

void ObjectManagerVDO::placeContent(Node* anchor) {
    content->setParent(anchor, false);
    content->resetLocalTransform();
}

void ObjectManagerVDO::setTracking(bool on) {
    if (auto* target = node().getComponent<ImageTarget>()) target->setTracking(on);
}

void ObjectManagerVDO::FoundObj() {
    if (SystemLock::isLock) return;
    isLockReady = true;
    log().info(std::string("LockNow ==> ") + boolText(SystemLock::lockNow));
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
    LikeSystem::ar_id = ar_id;
    if (LikeSystem* like = LikeSystem::instance.get()) like->CheckLike();
    if (forceLock) LockingNow();
}

void ObjectManagerVDO::ClearLock() {
    resetMedia();
    SystemLock::lockNow = false;
}

void ObjectManagerVDO::LostObj() {
    if (!SystemLock::isLock) {
        if (isLockReady) {
            LockingNow();
        } else {
            resetMedia();
            if (content) content->setActive(false);
            if (SystemLock* lock = SystemLock::systemLock.get()) lock->ClearButton();
        }
    }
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
    SystemLock::isLock = true;
    if (isVdoContent) {
        if (present(*lock, lock->canvasFull, "canvasFull")) lock->canvasFull->setEnabled(true);
        content->setActive(false);
        return;
    }
    if (present(*lock, lock->onLock, "onLock")) placeContent(lock->onLock.get());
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
    setTracking(false);
}

void ObjectManagerVDO::ClearLockingNow() {
    SystemLock::isLock = false;
    SystemLock* lock = SystemLock::systemLock.get();
    if (!lock) reportMissing(*this, "SystemLock.systemLock");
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
    if (content) content->setActive(false);
    setTracking(true);
    if (lock) {
        lock->ClearButton();
        lock->mainCam = lock->arCam;
    }
}

void ObjectManagerVDO::ResetModel() {
    if (present(*this, content, "content")) content->resetLocalTransform();
}

}  // namespace arbook
