#pragma once
// An animator's state machine (docs/animation-format.md): states each playing a clip at a speed,
// integer and trigger parameters, and transitions guarded by conditions on them.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FieldTraits.h"

namespace arbook {

struct AnimatorParameter {
    enum class Kind { Int, Trigger };
    std::string name;
    Kind kind = Kind::Int;
    int defaultValue = 0;  // Int only
};

struct AnimatorCondition {
    enum class Test { Trigger, Equals, NotEqual, Greater, Less };
    std::string parameter;
    Test test = Test::Trigger;
    int value = 0;
    // Whether an Int parameter holding `current` passes (Trigger conditions are decided by the animator).
    bool holds(int current) const;
};

struct AnimatorTransition {
    static constexpr int kAny = -1;   // from: any state
    static constexpr int kExit = -1;  // to: the exit, which leads to the default state
    int from = kAny;
    int to = kExit;
    std::vector<AnimatorCondition> conditions;  // all must hold
    std::optional<double> exitTime;             // normalised time the state must have reached
    bool canTransitionToSelf = true;            // transitions from any state only
};

struct AnimatorStateDef {
    std::string name;
    std::string clip;  // book path of the clip; empty for a state without one
    double speed = 1;
};

class AnimatorController {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateDef> states;  // at least one
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    // Reads a controller from its JSON form; throws animjson::FormatError naming the first problem.
    static std::shared_ptr<AnimatorController> fromJson(const Json& j);
    // Reads a controller file; throws animjson::FormatError.
    static std::shared_ptr<AnimatorController> fromFile(const std::filesystem::path& file);

    // Index of the state called `name`, or -1.
    int stateIndex(std::string_view name) const;
    // The parameter called `name`, or nullptr.
    const AnimatorParameter* parameter(std::string_view name) const;
};

}  // namespace arbook
