#pragma once
// How media controllers reach the lock controller: registration as the present controller and the
// mirroring of their playback state to the lock screen's buttons. The lock controller is the single
// SystemLock::systemLock; while there is none (a scene without lock screen, a test), each call is
// skipped with an error line naming the controller that made it.

namespace arbook {

class MultimediaManager;

class LockLink {
public:
    // SystemLock::SetPresentVDO(&controller, controller.isControlWithUI).
    static void registerPresent(MultimediaManager& controller);
    // SystemLock::PlayButtonClicked(), on behalf of `from`.
    static void mirrorPlay(MultimediaManager& from);
    // SystemLock::PauseButtonClicked(), on behalf of `from`.
    static void mirrorPause(MultimediaManager& from);
    // SystemLock::StopButtonClicked(), on behalf of `from`.
    static void mirrorStop(MultimediaManager& from);
};

}  // namespace arbook
