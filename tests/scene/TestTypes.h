/*
 * Two components whose members cover many kinds of field and method argument, with a record type
 * and an enum for the nested cases. Target records what was called on it, and Holder only holds
 * values and references.
 */
#pragma once
// Small registered component types that the scene tests load, set and bind.

#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace arbook::test {

// The name list in ARBOOK_ENUM at the end of the file follows this order, so change both together.
enum class Mood { Calm, Busy, Asleep };

struct Spot {
    int x = 0;
    int y = 0;
    Ref<Node> marker;
    static void describe(RecordBuilder<Spot>& r) {
        r.name("Spot").field("x", &Spot::x).field("y", &Spot::y).field("marker", &Spot::marker);
    }
};

class Target : public Component {
public:
    int count = 0;
    float ratio = 0.5f;
    bool flag = false;
    std::string label = "none";
    // Grows by one entry for each method call, in call order, so a test can check sequence as well
    // as effect.
    std::vector<std::string> calls;
    static inline int hits = 0;
    void Hit() { ++count; calls.push_back("Hit"); }
    // A negative n is still added, and is logged twice: with count at 5, Add(-2) leaves 3 and
    // writes "Add -2" as info and "negative add -2" as an error.
    void Add(int n) {
        count += n;
        calls.push_back("Add " + std::to_string(n));
        log().info("Add " + std::to_string(n));
        if (n < 0) log().error("negative add " + std::to_string(n));
    }
    void Scale(float f) { ratio *= f; calls.push_back("Scale"); }
    void Flag(bool b) { flag = b; calls.push_back(b ? "Flag true" : "Flag false"); }
    // The entry is built from label, because s has already been moved from.
    void Label(std::string s) { label = std::move(s); calls.push_back("Label " + label); }
};

class Holder : public Component {
public:
    Ref<Node> other;
    Ref<Target> target;
    std::vector<Ref<Node>> list;
    std::vector<Spot> spots;
    Vec3 offset{0, 0, 0};
    Color tint;
    Mood mood = Mood::Calm;
    AssetPath picture;
    Event<> onPress;
    Event<bool> onToggle;
    Ref<Node> prefab;
    Ref<Node> required;
};

}  // namespace arbook::test

ARBOOK_ENUM(arbook::test::Mood, {"Calm", "Busy", "Asleep"});
