#pragma once
// `Animator`: a state machine over clips (an AnimatorController asset) with integer and trigger
// parameters, in the manner of the usual engines' animator. Every frame while active and enabled
// (FramePhase::Animation) it takes at most one transition whose conditions hold (transitions from
// any state first, then those of the current state, each in file order; a taken transition consumes
// its triggers), then moves the current state's clip on, delivering its events, and puts its pose on
// the node and below. Disabled, it is frozen: no time passes, no transition is taken, the pose stays.
//
// Without a controller it only keeps parameters (set, read, counted), which is all some pages need.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/Math.h"
#include "platform/anim/AnimationState.h"
#include "platform/anim/AnimatorController.h"

namespace arbook {

class Animator : public Component {
public:
    // The controller file in the book.
    AssetPath controller;
    // Multiplies the speed of every state.
    float speed = 1;

    // Integer parameters. An unknown name (with a controller loaded) is a warning, once, and is kept
    // all the same; a name the controller declares as a trigger is an error and changes nothing.
    void setInteger(const std::string& name, int value);
    // The value, or 0 for a parameter never set nor declared.
    int getInteger(const std::string& name);
    // Sets the trigger until a transition consumes it or resetTrigger clears it.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name);
    // Back to the default state at time 0 with the default pose: every node property that the
    // controller's clips animate gets the value it had when the controller was loaded, then the
    // default state's first frame is put on. Parameters go back to their defaults, triggers are cleared.
    void rebind();
    // Jumps to the named state at time 0; an unknown name is a logged error (false).
    bool play(const std::string& stateName);

    // The current state's name; empty without a controller.
    std::string currentStateName();
    // The current state's time divided by its clip's length (it grows past 1; a looping clip's
    // integer part counts its cycles); 0 without a controller.
    double normalizedTime();
    // The current state's clip state (time, speed), or nullptr without a controller.
    AnimationState* currentState();

    // For checks: the integer parameters, how often each trigger was set, how often rebind ran.
    const std::map<std::string, int>& integers() const { return ints_; }
    int triggerCount(const std::string& name) const;
    const std::map<std::string, int>& triggerCounts() const { return triggerCounts_; }
    int rebindCount() const { return rebinds_; }
    bool hasController();

    // Bound operations.
    void SetInteger(std::string name, int value) { setInteger(name, value); }
    void SetTrigger(std::string name) { setTrigger(name); }
    void ResetTrigger(std::string name) { resetTrigger(name); }
    void Rebind() { rebind(); }
    void Play(std::string stateName) { play(stateName); }

    void onCreate() override;
    void onDestroy() override;

private:
    struct BoundValue {
        Ref<Node> node;
        CurveProperty property;
        Vec3 vector{0, 0, 0};
        Quat rotation = kIdentityRotation;
        bool active = true;
    };

    void advance(double dt);
    void ensureLoaded();
    void capturePose();
    void resetParameters();
    void enter(int state);
    bool takeTransition();
    bool conditionsHold(const std::vector<AnimatorCondition>& conditions) const;
    void sampleCurrent();
    // False (after a log line) when the controller declares `name` as the other kind.
    bool usableAs(const std::string& name, AnimatorParameter::Kind kind);
    std::string where() const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<std::shared_ptr<const AnimationClip>> stateClips_;
    std::string loadedPath_;
    bool loadedOnce_ = false;
    int current_ = -1;
    std::shared_ptr<AnimationState> state_;
    std::vector<BoundValue> bindPose_;
    std::map<std::string, int> ints_;
    std::set<std::string> triggers_;
    std::map<std::string, int> triggerCounts_;
    int rebinds_ = 0;
    std::set<std::string> warned_;
};

}  // namespace arbook
