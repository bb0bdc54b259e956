#pragma once
// A component that records the animation events it receives, with the clip time at which each came.
// Registered (type "EventProbe") in Animation_test.cpp.

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Value.h"

namespace arbook::testing {

class EventProbe : public Component {
public:
    struct Call {
        std::string op;
        Value arg;
        double at = -1;  // what `now` said at the call
    };
    std::vector<Call> calls;
    // Read at every call, e.g. the time of the clip state that sends the events.
    std::function<double()> now;
    // Runs inside "Act", so a test can make a receiver change the animation.
    std::function<void()> onAct;

    void Mark(int n) { record("Mark", n); }
    void Scale(float f) { record("Scale", f); }
    void Say(std::string s) { record("Say", std::move(s)); }
    void Ping() { record("Ping", {}); }
    void Act() {
        record("Act", {});
        if (onAct) onAct();
    }
    void Two(int, int) { record("Two", {}); }

    void record(std::string op, Value arg) {
        calls.push_back({std::move(op), std::move(arg), now ? now() : -1});
    }

    // The int arguments of the Mark calls, in order.
    std::vector<int> marks() const {
        std::vector<int> out;
        for (const auto& c : calls) {
            if (c.op == "Mark") out.push_back(std::get<int>(c.arg));
        }
        return out;
    }
};

}  // namespace arbook::testing
