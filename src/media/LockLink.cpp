/*
 * Looks up the lock controller anew for each call and passes the controller's registration or
 * playback change on to it, or logs an error and carries on when there is none.
 */
#include "media/LockLink.h"

#include <string>

#include "common/MultimediaManager.h"
#include "marker/SystemLock.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace arbook {

namespace {

// The lock controller, or nullptr after an error line saying which step of `from` was skipped.
SystemLock* lockFor(MultimediaManager& from, const char* step) {
    if (SystemLock* lock = SystemLock::systemLock.get()) return lock;
    from.log().error(from.typeName() + " on \"" + from.node().path() + "\": no lock controller (SystemLock), " +
                     step + " skipped");
    return nullptr;
}

}  // namespace

// Passes the controller itself along with its isControlWithUI value as it stands now; a later
// change of that flag needs another registration to be passed on.
void LockLink::registerPresent(MultimediaManager& controller) {
    if (SystemLock* lock = lockFor(controller, "registration as the present controller"))
        lock->SetPresentVDO(&controller, controller.isControlWithUI);
}

// In the three mirror calls `from` serves only the error line; the lock's button method gets no
// argument.
void LockLink::mirrorPlay(MultimediaManager& from) {
    if (SystemLock* lock = lockFor(from, "PlayButtonClicked")) lock->PlayButtonClicked();
}

void LockLink::mirrorPause(MultimediaManager& from) {
    if (SystemLock* lock = lockFor(from, "PauseButtonClicked")) lock->PauseButtonClicked();
}

void LockLink::mirrorStop(MultimediaManager& from) {
    if (SystemLock* lock = lockFor(from, "StopButtonClicked")) lock->StopButtonClicked();
}

}  // namespace arbook
