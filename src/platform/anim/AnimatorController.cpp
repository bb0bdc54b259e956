/*
 * Turns a controller's JSON into a checked AnimatorController and answers the lookups the animator
 * makes on it. Reading runs in a fixed order, parameters, states, default state, transitions,
 * because each later part refers to earlier ones by name. State names become indexes into
 * `states`, while conditions keep their parameter's name. The first problem throws a FormatError
 * that carries the place in the file, so no half-read controller reaches the caller.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/AnimationJson.h"

namespace arbook {

using animjson::FormatError;

// Both orderings are strict: Greater with value 3 passes 4 but not 3.
bool AnimatorCondition::holds(int current) const {
    switch (test) {
        case Test::Equals:
            return current == value;
        case Test::NotEqual:
            return current != value;
        case Test::Greater:
            return current > value;
        case Test::Less:
            return current < value;
        // A trigger has no integer to compare, so asking here gives false whether it is set or
        // not.
        case Test::Trigger:
            return false;
    }
    return false;
}

// Gives the first match; readStates uses this same search to refuse duplicates, so names are
// unique in a controller read from JSON.
int AnimatorController::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into the `parameters` vector, so adding a parameter can invalidate it.
const AnimatorParameter* AnimatorController::parameter(std::string_view name) const {
    for (const auto& p : parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

namespace {

// Builds the place shown in errors: "transitions", 0 gives "transitions[0]", and appending
// ".conditions", 1 gives "transitions[0].conditions[1]".
std::string indexed(const char* list, std::size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

void readParameters(const Json& j, AnimatorController& c) {
    animjson::expectArray(j, "parameters");
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string where = indexed("parameters", i);
        animjson::expectObject(j[i], where, {"name", "type", "default"});
        AnimatorParameter p;
        p.name = animjson::text(j[i], "name", where);
        if (p.name.empty()) throw FormatError(where + ".name must not be empty");
        // The search covers the parameters already added, so the error names the second of two
        // equal entries.
        if (c.parameter(p.name)) throw FormatError(where + ": a second parameter called \"" + p.name + "\"");
        const std::string type = animjson::text(j[i], "type", where);
        if (type == "int") {
            p.kind = AnimatorParameter::Kind::Int;
            p.defaultValue = animjson::integer(j[i], "default", where, 0);
        } else if (type == "trigger") {
            p.kind = AnimatorParameter::Kind::Trigger;
            // Refused rather than ignored, so a file cannot seem to start with a trigger set.
            if (j[i].contains("default")) throw FormatError(where + ": a trigger has no default");
        } else {
            throw FormatError(where + ".type: \"" + type + "\" is not int or trigger");
        }
        c.parameters.push_back(std::move(p));
    }
}

void readStates(const Json& j, AnimatorController& c) {
    animjson::expectArray(j, "states");
    // At least one state makes index 0 valid, which defaultState relies on when the file names
    // none.
    if (j.empty()) throw FormatError("states: a controller needs at least one state");
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string where = indexed("states", i);
        animjson::expectObject(j[i], where, {"name", "clip", "speed"});
        AnimatorStateDef s;
        s.name = animjson::text(j[i], "name", where);
        // Transitions use "any" and "exit" as keywords in `from` and `to`, so a state with such a
        // name could not be addressed there.
        if (s.name.empty() || s.name == "any" || s.name == "exit") {
            throw FormatError(where + ".name must be a name other than \"any\" and \"exit\"");
        }
        if (c.stateIndex(s.name) >= 0)
            throw FormatError(where + ": a second state called \"" + s.name + "\"");
        // An omitted clip is stored as an empty path, which the animator accepts as a state
        // without a clip.
        s.clip = animjson::text(j[i], "clip", where, "");
        s.speed = animjson::number(j[i], "speed", where, 1.0);
        c.states.push_back(std::move(s));
    }
}

// Reads one condition; the declared kind of the parameter, not the condition's own keys, decides
// which form is expected. Parameters must already be in `c`.
AnimatorCondition readCondition(const Json& j, const std::string& where, const AnimatorController& c) {
    animjson::expectObject(j, where, {"param", "op", "value"});
    AnimatorCondition cond;
    cond.parameter = animjson::text(j, "param", where);
    const AnimatorParameter* p = c.parameter(cond.parameter);
    if (!p) throw FormatError(where + ".param: no parameter called \"" + cond.parameter + "\"");
    if (p->kind == AnimatorParameter::Kind::Trigger) {
        if (j.contains("op") || j.contains("value")) {
            throw FormatError(where + ": \"" + cond.parameter +
                              "\" is a trigger; its condition has no op or value");
        }
        cond.test = AnimatorCondition::Test::Trigger;
        return cond;
    }
    const std::string op = animjson::text(j, "op", where);
    if (op == "equals")
        cond.test = AnimatorCondition::Test::Equals;
    else if (op == "notEqual")
        cond.test = AnimatorCondition::Test::NotEqual;
    else if (op == "greater")
        cond.test = AnimatorCondition::Test::Greater;
    else if (op == "less")
        cond.test = AnimatorCondition::Test::Less;
    else
        throw FormatError(where + ".op: \"" + op + "\" is not equals, notEqual, greater or less");
    // Checked separately because the read below passes 0 as its fallback, and a forgotten value
    // would otherwise quietly compare with 0.
    if (!j.contains("value")) throw FormatError(where + ".value: missing");
    cond.value = animjson::integer(j, "value", where, 0);
    return cond;
}

// Keeps the file's order, which is the priority in which the animator tries transitions. States
// and parameters must be read before this runs.
void readTransitions(const Json& j, AnimatorController& c) {
    animjson::expectArray(j, "transitions");
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string where = indexed("transitions", i);
        animjson::expectObject(j[i], where, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"});
        AnimatorTransition t;
        const std::string from = animjson::text(j[i], "from", where);
        // stateIndex reports a miss as -1, the same number as kAny, so the throw below is what
        // keeps a misspelt name from matching any state. "exit" is no state name and is refused
        // here.
        if (from == "any") {
            t.from = AnimatorTransition::kAny;
        } else if ((t.from = c.stateIndex(from)) < 0) {
            throw FormatError(where + ".from: no state called \"" + from + "\"");
        }
        // The same holds for kExit, also -1. "any" is refused as a target.
        const std::string to = animjson::text(j[i], "to", where);
        if (to == "exit") {
            t.to = AnimatorTransition::kExit;
        } else if ((t.to = c.stateIndex(to)) < 0) {
            throw FormatError(where + ".to: no state called \"" + to + "\"");
        }
        if (j[i].contains("conditions")) {
            const Json& conds = j[i]["conditions"];
            animjson::expectArray(conds, where + ".conditions");
            for (std::size_t k = 0; k < conds.size(); ++k) {
                t.conditions.push_back(readCondition(conds[k], where + indexed(".conditions", k), c));
            }
        }
        if (j[i].contains("exitTime")) {
            t.exitTime = animjson::number(j[i], "exitTime", where);
            // Values above 1 are allowed: normalised time keeps growing, so 1.5 means halfway
            // through a looping clip's second cycle.
            if (*t.exitTime < 0) throw FormatError(where + ".exitTime must not be negative");
        }
        // Without either it would be taken on every frame.
        if (t.conditions.empty() && !t.exitTime) {
            throw FormatError(where + ": a transition needs conditions or an exitTime");
        }
        // Accepted on every transition, though the animator consults it only for those from any
        // state.
        t.canTransitionToSelf = animjson::flag(j[i], "canTransitionToSelf", where, true);
        c.transitions.push_back(std::move(t));
    }
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& j) {
    animjson::expectObject(j, "", {"parameters", "states", "defaultState", "transitions"});
    auto c = std::make_shared<AnimatorController>();
    if (j.contains("parameters")) readParameters(j["parameters"], *c);
    if (!j.contains("states")) throw FormatError("states: missing");
    readStates(j["states"], *c);
    // Without this key defaultState keeps its initial 0, the first state in the file.
    if (j.contains("defaultState")) {
        const std::string name = animjson::text(j, "defaultState", "");
        c->defaultState = c->stateIndex(name);
        if (c->defaultState < 0) throw FormatError("defaultState: no state called \"" + name + "\"");
    }
    if (j.contains("transitions")) readTransitions(j["transitions"], *c);
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::fromFile(const std::filesystem::path& file) {
    return fromJson(animjson::readFile(file));
}

}  // namespace arbook
