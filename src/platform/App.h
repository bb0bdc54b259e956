#pragma once
// One running app: its scene, clock, routines, scheduled calls, platform services and log.
//
// The frame loop is tick(dt): the phases of FramePhase, in order (docs/runtime.md). Tests and headless
// runs call tick with a fixed dt (the virtual clock); the interactive app calls it with the measured
// time since the last frame.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FramePhase.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/RoutineScheduler.h"
#include "platform/ScheduledCalls.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/WorkInFlight.h"

namespace arbook {

// A scene built but not yet part of the app: nodes whose components have not run any hook.
struct StagedScene {
    std::vector<std::unique_ptr<Node>> roots;
    // Nodes copied at run time (App::instantiate); they never run hooks themselves.
    std::vector<std::unique_ptr<Node>> templates;
};

// Where scenes come from (the book's scene files, or code in tests).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Builds the named scene detached from the app. On failure returns nullopt after writing every
    // error to the app's log; nothing of the running scene has changed then.
    virtual std::optional<StagedScene> stage(App& app, std::string_view name) = 0;
};

class App {
public:
    // Puts every registered global back to its start value.
    App();
    // Destroys every node (their deactivation and destruction hooks run), then the services.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Log& log() { return log_; }
    // Where the app's nodes and components are made.
    ObjectStore& objects() { return *objects_; }
    Services& services() { return services_; }
    const Services& services() const { return services_; }
    // What the platform's backends have in flight outside the frame loop (a virtual-clock run waits
    // for it after every frame).
    WorkInFlight& workInFlight() { return workInFlight_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    template <class I>
    I& service() const {
        return services_.get<I>();
    }
    RoutineScheduler& routines() { return routines_; }
    ScheduledCalls& timers() { return timers_; }

    // --- clock ---
    double time() const { return time_; }
    double deltaTime() const { return dt_; }
    std::uint64_t frameCount() const { return frame_; }
    bool inTick() const { return inTick_; }
    FramePhase phase() const { return phase_; }

    // One frame of dt seconds.
    void tick(double dt);
    // Backend work for a phase; runs at the start of that phase, in the order added.
    void addPhaseHook(FramePhase phase, std::function<void(double dt)> hook);

    // --- nodes ---
    // A new node at the end of `parent`'s children, or a new scene root. A node made under a detached
    // parent is detached too.
    Node& createNode(std::string name, Node* parent = nullptr);
    // A node outside the scene: its components run no hooks until adopt() puts it in.
    std::unique_ptr<Node> createDetached(std::string name);
    // Puts detached nodes into the scene under `parent` (nullptr: as roots), then runs the creation
    // hooks of all their components in scene order, then the activation hooks.
    void adopt(std::vector<std::unique_ptr<Node>> nodes, Node* parent = nullptr);
    // A copy of `original` and its subtree with its components and their registered field values;
    // references inside the copied subtree point into the copy. Hooks run as for adopt().
    Node* instantiate(const Node& original, Node* parent = nullptr);

    std::vector<Node*> roots() const;
    // The first active node called `name` over the whole scene, depth first from the first root; a
    // name with '/' is a path from a root. Kept nodes are searched too.
    Node* find(std::string_view name) const;
    // A node by its path from a root, active or not.
    Node* findPath(std::string_view path) const;
    // Every active node with this tag.
    std::vector<Node*> findWithTag(std::string_view tag) const;
    // The first component of type T on an active node, depth first.
    template <class T>
    T* findComponent() const;

    // Destroys the node `seconds` from now (in the cleanup phase of the first frame at or after it).
    void destroyAfter(Node& node, double seconds);

    // --- scenes ---
    void setSceneSource(std::unique_ptr<SceneSource> source) { sceneSource_ = std::move(source); }
    SceneSource* sceneSource() const { return sceneSource_.get(); }
    // Loads the scene now (not from inside a hook: use requestScene). Returns false, leaving the running
    // scene as it was, if it cannot be built.
    bool loadScene(std::string_view name);
    // Loads the scene at the end of the current frame (the last request of a frame wins).
    void requestScene(std::string name);
    const std::string& sceneName() const { return sceneName_; }
    const std::vector<std::unique_ptr<Node>>& templates() const { return templates_; }

private:
    friend class Node;
    friend class Component;

    void runPhase(FramePhase phase);
    // A per-frame list or the start queue, and the member of Component that holds a component's
    // place in it.
    using Queue = std::vector<Component*>;
    using Slot = std::size_t Component::*;
    static void enqueue(Queue& queue, Slot slot, Component& c);
    static void dequeue(Queue& queue, Slot slot, Component& c);
    // Closes the gaps that dequeue left, keeping the order, and tells each component its new place.
    static void compact(Queue& queue, Slot slot);
    void runHooks(Queue& list, Slot slot, unsigned bit);
    void runStarts();
    void enterTree(Component& c);           // creation hook and per-frame lists
    void activate(Component& c);            // activation hook, start queued
    void deactivate(Component& c);          // deactivation hook, routines ended
    void leaveTree(Component& c);           // destruction hook, routines and calls ended
    void bury(std::unique_ptr<Node> node);  // memory released in the cleanup phase
    void cleanup();
    void destroyRoot(std::size_t index);

    // Released last: it goes once the last object made in it is freed.
    struct StoreRelease {
        void operator()(ObjectStore* s) const { s->release(); }
    };
    std::unique_ptr<ObjectStore, StoreRelease> objects_{ObjectStore::create()};
    Log log_;
    Settings settings_;
    WorkInFlight workInFlight_;  // before services_: it outlives the backends that report to it
    Services services_;
    RoutineScheduler routines_{log_};
    ScheduledCalls timers_;
    // A deque: a hook that adds a hook leaves the running one where it is.
    std::array<std::deque<std::function<void(double)>>, kFramePhaseCount> phaseHooks_;

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<std::unique_ptr<Node>> templates_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<Component*> updaters_, lateUpdaters_, guiUsers_, startQueue_;
    struct DelayedDestroy {
        Ref<Node> node;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    std::unique_ptr<SceneSource> sceneSource_;
    std::string sceneName_;
    std::optional<std::string> requestedScene_;

    double time_ = 0;
    double dt_ = 0;
    std::uint64_t frame_ = 0;
    bool inTick_ = false;
    FramePhase phase_ = FramePhase::Cleanup;
};

template <class T>
T* App::findComponent() const {
    for (const auto& root : roots_) {
        if (T* t = root->getComponentInChildren<T>(false)) return t;
    }
    return nullptr;
}

}  // namespace arbook
