#pragma once
// A content bundle: keyframe animations, videos and sounds that run in step. A flag that is false
// makes its list ignored. Entries whose component reference is empty are skipped with an error line
// naming the controller (`owner`) and the entry.

#include <string>
#include <vector>

#include "media/MediaAnimation.h"
#include "media/MediaAudio.h"
#include "media/MediaVDO.h"
#include "platform/FieldTraits.h"

namespace arbook {

class Component;
class AnimationState;

struct MediaContent {
    bool isAnimate = false;
    std::vector<MediaAnimation> mediaAnimateObjects;
    bool isVDO = false;
    std::vector<MediaVDO> mediaVdoObjects;
    bool isSound = false;
    std::vector<MediaAudio> audioObjects;

    // Opens every video (its player's own location kind and path) without starting it.
    void StandbyVDO(const Component& owner) const;
    // The same as StandbyVDO.
    void SetVDO(const Component& owner) const { StandbyVDO(owner); }
    // The name of the clip state the first animation entry names; empty (after an error line) when
    // there is no such entry, component or clip.
    std::string GetCurrentAnimationName(const Component& owner) const;

    // --- per-medium steps the controller runs on a bundle (each honours its flag) ---
    // The clip state of animation entry `index`, or nullptr after an error line.
    AnimationState* clipState(const Component& owner, std::size_t index) const;
    // Puts each audio entry's clip on its source.
    void putClips(const Component& owner) const;
    // The playing videos and sounds pause, the animations freeze.
    void pause(const Component& owner) const;
    // Starts every video, then every sound, then every animation (clip played at speed 1).
    void play(const Component& owner) const;
    // Stops every video and every sound.
    void stopVideosAndSounds(const Component& owner) const;
    // Sets each animation's clip-state speed (and, when `time` >= 0, its time).
    void poseAnimations(const Component& owner, float speed, double time = -1) const;

    // Scene-data fields of the record.
    static void describe(RecordBuilder<MediaContent>& r) {
        r.name("MediaContent")
            .field("isAnimate", &MediaContent::isAnimate)
            .field("mediaAnimateObjects", &MediaContent::mediaAnimateObjects)
            .field("isVDO", &MediaContent::isVDO)
            .field("mediaVdoObjects", &MediaContent::mediaVdoObjects)
            .field("isSound", &MediaContent::isSound)
            .field("audioObjects", &MediaContent::audioObjects);
    }
};

}  // namespace arbook
