#pragma once
// `Animation`: plays named keyframe clips on its node, one at a time, in the manner of the usual
// engines' legacy animation component. Each clip has a state (AnimationState) whose time and speed
// can be read and set; speed 0 freezes it. The playing clip advances in the animations phase of
// every frame while the component is active and enabled, delivers the events it passes (several
// in one frame in order, none while frozen) and puts its pose on the node and the nodes below.
// A clip that plays once stops at its end, keeping its last pose, and is rewound to 0.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/anim/AnimationState.h"

namespace arbook {

class Animation : public Component {
public:
    // Clip files of the book; each clip is known by its name (the "name" in the file).
    std::vector<AssetPath> clips;
    // Plays the first clip when the node is first active.
    bool playAutomatically = false;

    // Plays the clip called `name` from its state's current time; the clip that was playing stops
    // and is rewound. A clip already playing goes on undisturbed. An unknown name is a logged error:
    // false, and nothing changes.
    bool play(const std::string& name);
    // Stops every clip and rewinds it to 0; poses stay as they are.
    void stop();
    // Stops one clip and rewinds it.
    void stop(const std::string& name);
    // Whether any clip, or the named one, is playing.
    bool isPlaying();
    bool isPlaying(const std::string& name);
    // The state of the clip called `name`, or nullptr. Valid until `clips` is changed.
    AnimationState* state(const std::string& name);
    // The names of the loaded clips, in the order of `clips`.
    std::vector<std::string> clipNames();
    // Puts the playing clip's pose at its current time on the nodes now (the frame does it anyway).
    void sample();

    // Bound operations: "Play" (string), "Stop".
    void Play(std::string name) { play(name); }
    void Stop() { stop(); }

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void advance(double dt);
    // Reads the clip files again when `clips` changed (not while events are being delivered).
    void ensureLoaded();
    void samplePlaying();
    void sampleState(const AnimationState& state);
    std::string where() const;

    std::vector<std::shared_ptr<AnimationState>> states_;  // in the order of `clips`
    std::vector<AssetPath> loaded_;
    bool loadedOnce_ = false;
    bool advancing_ = false;
    std::set<std::string> warned_;
};

}  // namespace arbook
