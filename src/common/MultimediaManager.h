#pragma once
// The media controller contract (below the component libraries, since the lock controller drives it
// and the media library implements it): everything that plays a marker's media (animations, videos,
// narration, animator-driven models) is driven through these operations, and nothing talks to a
// concrete controller. Every operation is a no-op here; an implementation overrides what it needs.
// The operations are binding keys (animation events and controls call them by name).

#include "platform/Component.h"

namespace arbook {

// The interaction stage of a content-list controller.
enum class InteractiveState : int { Awake = 0, Idle = 1, Active = 2 };
// The playback state of a content-list controller.
enum class MediaControlState : int { Play = 0, Pause = 1, Stop = 2 };

class MultimediaManager : public Component {
public:
    // Whether the lock screen shows its playback buttons while this controller is the present one.
    bool isControlWithUI = false;

    // Back to the state shown on the marker's arrival; always called right after Reset(false).
    virtual void ResetToStandby() {}
    // The current animation reached its end.
    virtual void EndAnimation() {}
    // The current animation reached its end and starts over.
    virtual void EndAnimationAndResetLoop() {}
    // The user tapped the controller's click area.
    virtual void ClickedNow() {}
    // Start or resume.
    virtual void Play() {}
    // Pause where it is (the name means pause everywhere).
    virtual void Stop() {}
    // Stop and rewind to the beginning; notClearAnim leaves animations where they are.
    virtual void Reset(bool notClearAnim) { (void)notClearAnim; }
    // Prepare the current media to play from the start, then register as the present controller
    // (every implementation ends with SystemLock::SetPresentVDO(this, isControlWithUI)).
    virtual void SetMovie() {}
};

}  // namespace arbook

#include "platform/FieldTraits.h"
ARBOOK_ENUM(arbook::InteractiveState, {"Awake", "Idle", "Active"});
ARBOOK_ENUM(arbook::MediaControlState, {"Play", "Pause", "Stop"});
