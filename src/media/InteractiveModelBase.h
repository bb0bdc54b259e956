#pragma once
// What the interactive model family shares: an animator frozen and unfrozen as a whole, videos
// opened without starting and started once they can play, and an optional separate sound clip (the
// split sound) on an audio source beside them. The members differ only in how they hold and handle
// their video(s), which they supply through the video steps below.
//
// Play() starts one more delayed-play routine on every call (no guard): each waits for the end of the
// frame and for the video to be able to play, then starts video, animator and split sound.

#include <string>

#include "common/MultimediaManager.h"
#include "platform/FieldTraits.h"
#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/Routine.h"
#include "platform/anim/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"

namespace arbook {

class InteractiveModelBase : public MultimediaManager {
public:
    Ref<Animator> _anim;      // the model's animator (optional)
    int _animState = 0;       // the state number last given to the animator's "State"
    bool isSplitSound = false;  // the sound is mediaSound played on audioSource
    AssetPath mediaSound;     // the split sound
    Ref<AudioSource> audioSource;  // where the split sound plays (needed when isSplitSound)

    // Opens the video(s) without starting, puts the split sound on its source, registers as present.
    void SetMovie() override;
    // Starts one more delayed-play routine.
    void Play() override;
    // Freezes the animator, pauses the video(s) and the split sound.
    void Stop() override;
    // Returns the animator to its default state and freezes it, resets the video(s), stops the sound.
    // The argument is ignored: the animator is always put back.
    void Reset(bool notClearAnim) override;
    // Reset(false), then Play(): a looping content starts over.
    void EndAnimationAndResetLoop() override;

    // How many delayed-play routines are pending (for checks).
    int pendingPlays() const { return pendingPlays_; }

    // Registers the fields that precede the video field(s) in every member's block.
    template <class T>
    static void describeAnimFields(TypeBuilder<T>& type, bool animRequired) {
        using AnimPtr = Ref<Animator> T::*;
        if (animRequired) type.required("_anim", static_cast<AnimPtr>(&InteractiveModelBase::_anim));
        else type.field("_anim", static_cast<AnimPtr>(&InteractiveModelBase::_anim));
        type.field("_animState", static_cast<int T::*>(&InteractiveModelBase::_animState));
    }
    // Registers the split-sound fields, which follow the video field(s).
    template <class T>
    static void describeSoundFields(TypeBuilder<T>& type) {
        type.field("isSplitSound", static_cast<bool T::*>(&InteractiveModelBase::isSplitSound))
            .field("mediaSound", static_cast<AssetPath T::*>(&InteractiveModelBase::mediaSound))
            .field("audioSource", static_cast<Ref<AudioSource> T::*>(&InteractiveModelBase::audioSource));
    }

protected:
    // --- the video steps each member supplies ---
    // Opens the video(s) with automatic start off.
    virtual void openVideos() = 0;
    // The player whose ability to play the delayed-play routine waits for; nullptr: no wait.
    virtual VideoPlayer* gatePlayer() = 0;
    // Starts the video(s).
    virtual void playVideos() = 0;
    // Holds the video(s) where they are.
    virtual void pauseVideos() = 0;
    // The video part of Reset.
    virtual void resetVideos() = 0;
    // Starts the split sound (step 4 of the delayed-play routine).
    virtual void playSplitSound();

    // The split sound's source, or nullptr after an error line saying which step was skipped.
    AudioSource* splitSource(const char* step);
    // The animator for a step that needs it, or nullptr after an error line naming the step.
    Animator* requiredAnim(const char* step);
    std::string where() const;

    Routine delayedPlay();

private:
    int pendingPlays_ = 0;
};

}  // namespace arbook
