#pragma once
// A component that writes every hook it receives into a shared trace, for order tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/App.h"

namespace arbook::test {

struct Trace {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    std::string joined() const {
        std::string out;
        for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    void clear() { lines.clear(); }
};

class HookRecorder : public Component {
public:
    HookRecorder(Trace& trace, std::string label) : trace_(trace), label_(std::move(label)) {}
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onGui() override { note("gui"); }
    void onDestroy() override { note("destroy"); }

    // Runs once inside the named hook (then cleared), to act from inside a hook.
    std::function<void()> during;
    std::string duringHook;

private:
    void note(const char* hook) {
        trace_.add(label_ + ":" + hook);
        if (during && duringHook == hook) {
            auto f = std::move(during);
            during = nullptr;
            f();
        }
    }
    Trace& trace_;
    std::string label_;
};

// Overrides no per-frame hook: must never be put on the per-frame lists.
class Idle : public Component {};

}  // namespace arbook::test
