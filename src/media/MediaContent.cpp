/*
 * Runs the animations, videos and sounds of one bundle as a unit. Playback steps walk the lists
 * whose flag is set, and an entry with an empty reference costs an error line but does not hold up
 * the rest. Animation entries are resolved through clipState(), and poseAnimations() then sets
 * speed and, on request, time. No playback state is kept here: the methods are const, act on the
 * referenced components and use `owner` only for the error text.
 */
#include "media/MediaContent.h"

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/anim/AnimationState.h"

namespace arbook {

namespace {

void entryError(const Component& owner, const std::string& what) {
    owner.log().error(owner.typeName() + " on \"" + owner.node().path() + "\": " + what + ", skipped");
}

// Names an entry for an error line: at("audioObjects", 2) gives "audioObjects[2]".
std::string at(const char* list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

}  // namespace

void MediaContent::StandbyVDO(const Component& owner) const {
    if (!isVDO) return;
    for (std::size_t i = 0; i < mediaVdoObjects.size(); ++i) {
        if (VideoPlayer* v = mediaVdoObjects[i].vdoObjects.get()) {
            v->openConfigured(false);
        } else {
            entryError(owner, at("mediaVdoObjects", i) + " has no video player");
        }
    }
}

// `index` is not range-checked, so the caller must keep it below the list's size. It does not look
// at isAnimate either; that test is left to the callers.
AnimationState* MediaContent::clipState(const Component& owner, std::size_t index) const {
    const MediaAnimation& entry = mediaAnimateObjects[index];
    Animation* anim = entry.animationObjects.get();
    if (!anim) {
        entryError(owner, at("mediaAnimateObjects", index) + " has no animation component");
        return nullptr;
    }
    AnimationState* state = anim->state(entry.animationName);
    if (!state) entryError(owner, at("mediaAnimateObjects", index) + ": no clip \"" + entry.animationName + "\"");
    return state;
}

std::string MediaContent::GetCurrentAnimationName(const Component& owner) const {
    // This test must come first, since clipState() would otherwise index into an empty list.
    if (mediaAnimateObjects.empty()) {
        entryError(owner, "an animated bundle without animation entries");
        return {};
    }
    const AnimationState* state = clipState(owner, 0);
    return state ? state->name() : std::string();
}

void MediaContent::putClips(const Component& owner) const {
    if (!isSound) return;
    for (std::size_t i = 0; i < audioObjects.size(); ++i) {
        if (AudioSource* a = audioObjects[i].audioObjects.get()) {
            a->setClip(audioObjects[i].audioName);
        } else {
            entryError(owner, at("audioObjects", i) + " has no audio source");
        }
    }
}

void MediaContent::pause(const Component& owner) const {
    if (isVDO) {
        for (std::size_t i = 0; i < mediaVdoObjects.size(); ++i) {
            if (VideoPlayer* v = mediaVdoObjects[i].vdoObjects.get()) v->pause();
            else entryError(owner, at("mediaVdoObjects", i) + " has no video player");
        }
    }
    if (isSound) {
        for (std::size_t i = 0; i < audioObjects.size(); ++i) {
            if (AudioSource* a = audioObjects[i].audioObjects.get()) a->pause();
            else entryError(owner, at("audioObjects", i) + " has no audio source");
        }
    }
    // Speed 0 without a time freezes each clip at the pose it has reached. No flag test is needed
    // here because poseAnimations() makes its own.
    poseAnimations(owner, 0);
}

void MediaContent::play(const Component& owner) const {
    if (isVDO) {
        for (std::size_t i = 0; i < mediaVdoObjects.size(); ++i) {
            if (VideoPlayer* v = mediaVdoObjects[i].vdoObjects.get()) v->play();
            else entryError(owner, at("mediaVdoObjects", i) + " has no video player");
        }
    }
    if (isSound) {
        for (std::size_t i = 0; i < audioObjects.size(); ++i) {
            if (AudioSource* a = audioObjects[i].audioObjects.get()) a->play();
            else entryError(owner, at("audioObjects", i) + " has no audio source");
        }
    }
    if (isAnimate) {
        for (std::size_t i = 0; i < mediaAnimateObjects.size(); ++i) {
            // A non-null state also proves that the entry's animation component is set, so the
            // next line can use it unchecked.
            if (AnimationState* s = clipState(owner, i)) {
                mediaAnimateObjects[i].animationObjects->play(mediaAnimateObjects[i].animationName);
                // pause() and the arrival setup leave this same state at speed 0; without setting
                // it back to 1 the clip would be played but stand still.
                s->setSpeed(1);
            }
        }
    }
}

// Animations are left out on purpose of the split: the caller decides whether they keep going or
// are rewound with poseAnimations().
void MediaContent::stopVideosAndSounds(const Component& owner) const {
    if (isVDO) {
        for (std::size_t i = 0; i < mediaVdoObjects.size(); ++i) {
            if (VideoPlayer* v = mediaVdoObjects[i].vdoObjects.get()) v->stop();
            else entryError(owner, at("mediaVdoObjects", i) + " has no video player");
        }
    }
    if (isSound) {
        for (std::size_t i = 0; i < audioObjects.size(); ++i) {
            if (AudioSource* a = audioObjects[i].audioObjects.get()) a->stop();
            else entryError(owner, at("audioObjects", i) + " has no audio source");
        }
    }
}

void MediaContent::poseAnimations(const Component& owner, float speed, double time) const {
    if (!isAnimate) return;
    for (std::size_t i = 0; i < mediaAnimateObjects.size(); ++i) {
        if (AnimationState* s = clipState(owner, i)) {
            // Zero is a real time, the start of the clip; only a negative value such as the
            // default -1 means "keep the time". So (owner, 0, 0.1) moves each clip to 0.1 and
            // freezes it, while (owner, 0) freezes it where it is.
            if (time >= 0) s->setTime(time);
            s->setSpeed(speed);
        }
    }
}

}  // namespace arbook
