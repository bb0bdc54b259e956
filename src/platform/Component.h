#pragma once
// Components: behaviour attached to one node. A component overrides only the hooks it needs; the
// per-frame, after-frame and GUI hooks of a component that does not override them are never called,
// so idle components cost nothing per frame. docs/runtime.md gives the order of every hook.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ScheduledCalls.h"

namespace arbook {

class App;
class Log;
class Node;

enum HookBits : unsigned { kHookUpdate = 1u, kHookLateUpdate = 2u, kHookGui = 4u };

class Component : public Object {
public:
    Component() = default;
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    App& app() const;
    Log& log() const;

    // A switched-off component runs none of its hooks; its routines go on (they end with its node's
    // deactivation, not with the switch).
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // The registered type name (for log lines and tools); "?" for a type that was never registered.
    std::string typeName() const;

    // --- hooks (called by the runtime only) ---
    virtual void onCreate() {}
    virtual void onStart() {}  // once, before the first per-frame hook
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onGui() {}
    virtual void onDestroy() {}

    // --- routines and scheduled calls ---
    // Starts a routine owned by this component. Refused with an error line (empty handle) while the
    // node is inactive or destroyed, since such a routine could never run.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool routineRunning(RoutineHandle handle) const;
    // Calls `call` after `delay` seconds and then every `period` seconds (period <= 0: once).
    TimerHandle schedule(double delay, double period, std::function<void()> call);
    void cancel(TimerHandle handle);
    void cancelAllScheduled();

    // Makes a component of type T with its hook mask set, in `store` (an App's) or in the shared
    // store; every component is made through here.
    template <class T, class... Args>
    static std::unique_ptr<T> create(ObjectStore& store, Args&&... args);
    template <class T, class... Args>
    static std::unique_ptr<T> make(Args&&... args) {
        return create<T>(ObjectStore::shared(), std::forward<Args>(args)...);
    }

    unsigned hookMask() const { return hooks_; }
    bool created() const { return created_; }
    bool started() const { return started_; }

private:
    friend class Node;
    friend class App;
    Node* node_ = nullptr;
    unsigned hooks_ = kHookUpdate | kHookLateUpdate | kHookGui;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledHookRan_ = false;  // onEnable ran and onDisable has not since
    // Where the component stands in the App's per-frame lists and start queue (kNotQueued: not in
    // it), so that taking it out costs the same however many components there are.
    static constexpr std::size_t kNotQueued = static_cast<std::size_t>(-1);
    std::size_t updateSlot_ = kNotQueued;
    std::size_t lateUpdateSlot_ = kNotQueued;
    std::size_t guiSlot_ = kNotQueued;
    std::size_t startSlot_ = kNotQueued;
};

// Which of the optional per-frame hooks T overrides, found at compile time.
template <class T>
constexpr unsigned hookMaskOf() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), decltype(&Component::onUpdate)>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), decltype(&Component::onLateUpdate)>)
        mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onGui), decltype(&Component::onGui)>) mask |= kHookGui;
    return mask;
}

template <class T, class... Args>
std::unique_ptr<T> Component::create(ObjectStore& store, Args&&... args) {
    std::unique_ptr<T> c(Object::makeIn<T>(store, std::forward<Args>(args)...));
    c->hooks_ = hookMaskOf<T>();
    return c;
}

}  // namespace arbook
