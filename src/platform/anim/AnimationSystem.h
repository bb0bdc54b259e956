#pragma once
// Drives the animation components of one app: every `Animation` and `Animator` advances in the
// animations phase of each frame (FramePhase::Animation), in the order they were created, while it
// is active and enabled. A per-app service, made (with its phase hook) when the first animation
// component is created.

#include <functional>
#include <vector>

#include "platform/Object.h"

namespace arbook {

class App;
class Component;

class AnimationSystem {
public:
    // The app's driver; the first call provides it and adds its phase hook.
    static AnimationSystem& of(App& app);

    // `advance` is called with each frame's dt while `component` is alive, active and enabled.
    void add(Component& component, std::function<void(double dt)> advance);
    // Stops driving `component` (its destruction hook calls this).
    void remove(const Component& component);
    // One frame: advances every driven component.
    void advance(double dt);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Ref<Component> component;
        std::function<void(double)> advance;
    };
    std::vector<Entry> entries_;
};

}  // namespace arbook
