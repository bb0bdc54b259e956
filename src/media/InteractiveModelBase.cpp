/*
 * Drives animator, video and split sound as one unit, reaching the videos only through the virtual
 * steps that derived classes supply. SetMovie() prepares the media, Play() hands the start to a
 * routine that waits for the gate video, and Stop() and Reset() act at once.
 */
#include "media/InteractiveModelBase.h"

#include "media/LockLink.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace arbook {

std::string InteractiveModelBase::where() const { return typeName() + " on \"" + node().path() + "\""; }

// Callers test isSplitSound first, so a missing source is reported only when the sound is really
// wanted.
AudioSource* InteractiveModelBase::splitSource(const char* step) {
    if (AudioSource* a = audioSource.get()) return a;
    log().error(where() + ": split sound without an audio source (audioSource), " + step + " skipped");
    return nullptr;
}

Animator* InteractiveModelBase::requiredAnim(const char* step) {
    if (Animator* a = _anim.get()) return a;
    log().error(where() + ": no animator (_anim), " + step + " skipped");
    return nullptr;
}

void InteractiveModelBase::SetMovie() {
    openVideos();
    if (isSplitSound) {
        if (AudioSource* a = splitSource("putting the split sound on its source")) a->setClip(mediaSound);
    }
    LockLink::registerPresent(*this);
}

void InteractiveModelBase::Play() { startRoutine(delayedPlay()); }

Routine InteractiveModelBase::delayedPlay() {
    ++pendingPlays_;
    // Counted down however the routine ends (it may be ended with its node's deactivation).
    struct Count {
        int& n;
        ~Count() { --n; }
    } count{pendingPlays_};
    co_await endOfFrame();
    // Asked again every frame, without limit: the other media wait for the video.
    while (VideoPlayer* gate = gatePlayer()) {
        // The gate is fetched anew each round, so a player exchanged during the wait is the one
        // asked next. If it can play at the third asking, two frames have been waited; a null gate
        // ends the loop at once.
        if (gate->canPlay()) break;
        co_await nextFrame();
    }
    playVideos();
    // Nothing suspends between here and the end, so video, animator and sound are started in the
    // same pass.
    if (Animator* a = _anim.get()) a->setEnabled(true);
    if (isSplitSound) playSplitSound();
}

void InteractiveModelBase::playSplitSound() {
    if (AudioSource* a = splitSource("playing the split sound")) a->play();
}

void InteractiveModelBase::Stop() {
    if (Animator* a = _anim.get()) a->setEnabled(false);
    pauseVideos();
    if (isSplitSound) {
        if (AudioSource* a = splitSource("pausing the split sound")) a->pause();
    }
}

void InteractiveModelBase::Reset(bool) {
    if (Animator* a = _anim.get()) {
        // Rebinding alone would let an enabled animator run on from its default state, hence the
        // disabling after it.
        a->rebind();
        a->setEnabled(false);
    }
    resetVideos();
    if (isSplitSound) {
        if (AudioSource* a = splitSource("stopping the split sound")) a->stop();
    }
}

void InteractiveModelBase::EndAnimationAndResetLoop() {
    Reset(false);
    Play();
}

}  // namespace arbook
