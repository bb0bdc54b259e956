#pragma once
// The media controller for content made of several media that run in step (animations, videos,
// sounds), grouped into bundles: the arrival bundle plays when the content is shown; an interactive
// content then opens a click area, may loop an idle bundle, and plays the tap bundle on a tap.
// Playback starts at the end of the frame through one pending play routine; pause and stop act at
// once. Every change of playback state is mirrored to the lock screen's buttons, whose call back
// finds the controller already in the state asked for and returns.

#include <string>

#include "common/MultimediaManager.h"
#include "media/MediaContent.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace arbook {

class Collider;

class VDOManager : public MultimediaManager {
public:
    MediaContent awakeMediaContents;   // arrival bundle
    bool isInteractive = false;        // the content has the tap cycle
    Ref<Collider> areaClick;           // click area (needed when isInteractive); carries a ReferColliderSending
    bool isIdleAnimateState = false;   // an idle bundle runs between a bundle's end and the next tap
    MediaContent idleMediaContents;    // idle bundle
    MediaContent clickMediaContents;   // tap bundle
    MediaContent currentMediaContents; // the bundle acted on until the first activation picks one of the above
    InteractiveState state = InteractiveState::Awake;
    std::string currentAnimationName;  // clip-state name of the current bundle's first animation
    MediaControlState controlState = MediaControlState::Play;

    // The bundle every playback operation acts on (one of the fields above, not a copy).
    MediaContent& current() const { return *current_; }
    // The name of the field current() is: "awakeMediaContents", "idleMediaContents" ...
    std::string currentName() const;
    // Whether a play routine is pending.
    bool playPending() const { return routineRunning(routineState_); }

    void onStart() override;
    void ResetToStandby() override;
    void EndAnimation() override;
    void ClickedNow() override;
    void Play() override;
    void Stop() override;
    void Reset(bool notClearAnim) override;
    void SetMovie() override;

private:
    Routine playRoutine();
    // Prepares the bundle just made current: animation name and audio clips.
    void takeUpCurrent();
    void setClickArea(bool on);
    std::string where() const;

    MediaContent* current_ = &currentMediaContents;
    RoutineHandle routineState_;
};

}  // namespace arbook
