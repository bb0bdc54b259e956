#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/App.h"

namespace arbook {

AnimationSystem& AnimationSystem::of(App& app) {
    if (auto* system = app.services().find<AnimationSystem>()) return *system;
    auto& system = app.services().provide(std::make_unique<AnimationSystem>());
    // Looked up on every frame rather than captured, so a replaced or released service is never
    // called through a stale pointer.
    app.addPhaseHook(FramePhase::Animation, [&app](double dt) {
        if (auto* s = app.services().find<AnimationSystem>()) s->advance(dt);
    });
    return system;
}

void AnimationSystem::add(Component& component, std::function<void(double)> advance) {
    entries_.push_back({Ref<Component>(&component), std::move(advance)});
}

void AnimationSystem::remove(const Component& component) {
    std::erase_if(entries_, [&](const Entry& e) { return !e.component || e.component.get() == &component; });
}

void AnimationSystem::advance(double dt) {
    // Event receivers may create or destroy animated components: go over a copy, and check each again.
    const std::vector<Entry> now = entries_;
    for (const Entry& e : now) {
        Component* c = e.component.get();
        if (c && c->isActiveAndEnabled()) e.advance(dt);
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.component; });
}

}  // namespace arbook
