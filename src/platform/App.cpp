/*
 * Runs the frame loop and the life of nodes and components. Each tick moves the clock, then goes
 * through the phases in order, calling a phase's backend hooks before its own work. Components
 * pass through enterTree, activate, deactivate and leaveTree, which keep them in per-frame lists
 * and a start queue. A component stores its own index in each, so leaving only blanks an entry,
 * and the gaps close once the list has run. Destroyed nodes stay in memory until cleanup, where a
 * requested scene is also loaded.
 */
#include "platform/App.h"

#include <algorithm>

#include "platform/Globals.h"
#include "platform/Registry.h"

namespace arbook {

const char* phaseName(FramePhase phase) {
    static const char* const names[kFramePhaseCount] = {"events",     "physics",   "start",  "update",
                                                         "routines",   "scheduled", "animation", "late-update",
                                                         "render",     "gui",       "end-of-frame", "cleanup"};
    return names[static_cast<int>(phase)];
}

App::App() {
    // Registration blocks add the resets of their statics when the registry is built.
    Registry::instance().build();
    // Has to follow build(): before it, the resets of those statics are not yet registered.
    Globals::resetAll();
}

App::~App() {
    // Nodes first, while the services and the scheduler they use are still there.
    while (!roots_.empty()) destroyRoot(roots_.size() - 1);
    graveyard_.clear();
    templates_.clear();
    services_.clear();
}

void App::addPhaseHook(FramePhase phase, std::function<void(double)> hook) {
    phaseHooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void App::tick(double dt) {
    inTick_ = true;
    ++frame_;
    dt_ = dt;
    time_ += dt;
    // The clock has moved by now, so the hooks of one frame share the same time and frame number.
    routines_.beginFrame(frame_, time_);
    for (int p = 0; p < kFramePhaseCount; ++p) runPhase(static_cast<FramePhase>(p));
    inTick_ = false;
}

void App::runPhase(FramePhase phase) {
    phase_ = phase;
    // By index: a hook may add hooks (they run from the next frame on).
    auto& hooks = phaseHooks_[static_cast<int>(phase)];
    const std::size_t n = hooks.size();
    for (std::size_t i = 0; i < n; ++i) hooks[i](dt_);
    switch (phase) {
        case FramePhase::Start: runStarts(); break;
        case FramePhase::Update: runHooks(updaters_, &Component::updateSlot_, kHookUpdate); break;
        case FramePhase::Routines: routines_.runFrameWaits(); break;
        case FramePhase::Scheduled: timers_.run(time_, frame_); break;
        case FramePhase::LateUpdate: runHooks(lateUpdaters_, &Component::lateUpdateSlot_, kHookLateUpdate); break;
        case FramePhase::Gui: runHooks(guiUsers_, &Component::guiSlot_, kHookGui); break;
        case FramePhase::EndOfFrame: routines_.runEndOfFrame(); break;
        case FramePhase::Cleanup: cleanup(); break;
        default: break;
    }
}

void App::enqueue(Queue& queue, Slot slot, Component& c) {
    c.*slot = queue.size();
    queue.push_back(&c);
}

// Blanks the entry instead of erasing it: a loop running over the queue keeps its indices, and the
// slots of the other components stay right. A component that is not queued is left alone.
void App::dequeue(Queue& queue, Slot slot, Component& c) {
    if (c.*slot == Component::kNotQueued) return;
    queue[c.*slot] = nullptr;
    c.*slot = Component::kNotQueued;
}

// For [A, null, B], A keeps place 0, B moves from 2 to 1 and the size becomes 2. `kept` never
// passes the entry being read, so no unread entry is overwritten.
void App::compact(Queue& queue, Slot slot) {
    std::size_t kept = 0;
    for (Component* c : queue) {
        if (!c) continue;
        c->*slot = kept;
        queue[kept++] = c;
    }
    queue.resize(kept);
}

void App::runHooks(Queue& list, Slot slot, unsigned bit) {
    // Components added during the phase wait for the next frame (they have not started yet anyway).
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Read again by index on each turn, since a hook may grow the vector and move its storage,
        // or blank a later entry by destroying its component.
        Component* c = list[i];
        // A component that has not started or is switched off is passed over but keeps its place
        // for later frames.
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        switch (bit) {
            case kHookUpdate: c->onUpdate(); break;
            case kHookLateUpdate: c->onLateUpdate(); break;
            default: c->onGui(); break;
        }
    }
    compact(list, slot);
}

void App::runStarts() {
    // The components queued before this phase; those that start hooks queue wait for the next frame.
    const std::size_t due = startQueue_.size();
    for (std::size_t i = 0; i < due; ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;  // destroyed since it was queued
        // The component leaves the queue before its hook runs, so if onStart destroys it,
        // leaveTree finds no start slot to blank.
        startQueue_[i] = nullptr;
        c->startSlot_ = Component::kNotQueued;
        c->startQueued_ = false;
        // One that is inactive by now loses its place without starting; with startQueued_ false
        // again, its next activation queues it anew.
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->onStart();
    }
    compact(startQueue_, &Component::startSlot_);
}

void App::enterTree(Component& c) {
    if (c.created_) return;
    // Set before onCreate, so that a nested call for the same component returns at once and the
    // hook runs once.
    c.created_ = true;
    if (c.hooks_ & kHookUpdate) enqueue(updaters_, &Component::updateSlot_, c);
    if (c.hooks_ & kHookLateUpdate) enqueue(lateUpdaters_, &Component::lateUpdateSlot_, c);
    if (c.hooks_ & kHookGui) enqueue(guiUsers_, &Component::guiSlot_, c);
    c.onCreate();
}

// enabledHookRan_ pairs onEnable with onDisable: a second call without a deactivation between them
// does nothing. A component activated in the events phase starts in the same frame, one activated
// in the update phase in the next.
void App::activate(Component& c) {
    if (c.enabledHookRan_) return;
    c.enabledHookRan_ = true;
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        enqueue(startQueue_, &Component::startSlot_, c);
    }
    c.onEnable();
}

void App::deactivate(Component& c) {
    if (c.enabledHookRan_) {
        c.enabledHookRan_ = false;
        c.onDisable();
    }
    // Done even when onEnable never ran, and after onDisable, so routines begun in that hook end
    // too.
    routines_.stopAll(&c);
}

void App::leaveTree(Component& c) {
    if (!c.created_) return;
    routines_.stopAll(&c);
    timers_.cancelAll(&c);
    c.onDestroy();
    // Stopped a second time for whatever onDestroy itself started or scheduled.
    routines_.stopAll(&c);
    timers_.cancelAll(&c);
    // The lists hold plain pointers, so every entry must be blanked before the component's memory
    // goes.
    dequeue(updaters_, &Component::updateSlot_, c);
    dequeue(lateUpdaters_, &Component::lateUpdateSlot_, c);
    dequeue(guiUsers_, &Component::guiSlot_, c);
    dequeue(startQueue_, &Component::startSlot_, c);
    c.created_ = false;
}

void App::bury(std::unique_ptr<Node> node) { graveyard_.push_back(std::move(node)); }

void App::destroyRoot(std::size_t index) {
    Node* n = roots_[index].get();
    n->destroy();
}

void App::cleanup() {
    if (!delayedDestroys_.empty()) {
        std::vector<DelayedDestroy> due;
        // Moves the due entries to the back, keeping the order of requests in both halves. At time
        // 2.0, entries for 1.5, 3.0 and 2.0 become 3.0 | 1.5, 2.0. The small margin still counts
        // an entry as due when the summed frame times fall a hair short.
        auto split = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                           [this](const DelayedDestroy& d) { return d.at > time_ + 1e-6; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(delayedDestroys_.end()));
        // Taken out before any node is destroyed: a destruction hook may call destroyAfter, which
        // adds to this vector and would upset a loop over it.
        delayedDestroys_.erase(split, delayedDestroys_.end());
        for (auto& d : due) {
            if (d.node) d.node->destroy();
        }
    }
    graveyard_.clear();
    if (requestedScene_) {
        std::string name = std::move(*requestedScene_);
        // Cleared before loading, so a request made by the new scene's hooks survives until the
        // next cleanup.
        requestedScene_.reset();
        loadScene(name);
        // Frees the old scene's nodes, buried by the load, in this same frame.
        graveyard_.clear();
    }
}

Node& App::createNode(std::string name, Node* parent) {
    std::unique_ptr<Node> node(Object::makeIn<Node>(*objects_, *this, std::move(name)));
    // Taken before ownership moves into a list; the node itself does not move, so the reference
    // stays good.
    Node& ref = *node;
    if (parent) {
        node->parent_ = parent;
        node->attached_ = parent->attached_;
        parent->children_.push_back(std::move(node));
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        node->attached_ = true;
        roots_.push_back(std::move(node));
    }
    return ref;
}

std::unique_ptr<Node> App::createDetached(std::string name) {
    return std::unique_ptr<Node>(Object::makeIn<Node>(*objects_, *this, std::move(name)));
}

// Works in three passes: link all nodes, create all components, activate them. A creation hook can
// therefore already find the other adopted nodes, and activation begins only after the creation
// pass is over.
void App::adopt(std::vector<std::unique_ptr<Node>> nodes, Node* parent) {
    std::vector<Component*> comps;
    for (auto& n : nodes) {
        if (!n) continue;
        Node& ref = *n;
        ref.parent_ = parent;
        ref.setAttachedRecursive(true);
        (parent ? parent->children_ : roots_).push_back(std::move(n));
        // Active flags below were computed while detached; recompute from the new parent down.
        std::vector<Node*> stack{&ref};
        while (!stack.empty()) {
            Node* x = stack.back();
            stack.pop_back();
            // A node is worked out before its children are pushed, so the parent's value read here
            // is already the new one.
            x->activeInHierarchy_ = x->activeSelf_ && (!x->parent_ || x->parent_->activeInHierarchy_);
            for (auto& c : x->children_) stack.push_back(c.get());
        }
        ref.collectComponents(comps);
    }
    // Hooks may destroy nodes of this same batch, so the components are held by Ref and tested
    // again before each call.
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& c : refs) {
        if (c && c->node().attached()) enterTree(*c);
    }
    for (auto& c : refs) {
        if (c && c->created_ && c->isActiveAndEnabled()) activate(*c);
    }
}

std::vector<Node*> App::roots() const {
    std::vector<Node*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

namespace {
Node* findActive(Node& n, std::string_view name) {
    // An inactive node ends the search of its whole subtree.
    if (!n.activeInHierarchy()) return nullptr;
    if (n.name() == name) return &n;
    for (std::size_t i = 0; i < n.childCount(); ++i) {
        if (Node* f = findActive(*n.child(i), name)) return f;
    }
    return nullptr;
}
}  // namespace

Node* App::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        Node* n = findPath(name);
        return n && n->activeInHierarchy() ? n : nullptr;
    }
    for (auto& r : roots_) {
        if (Node* f = findActive(*r, name)) return f;
    }
    return nullptr;
}

// "Page/Box/Lid" splits into the root name "Page" and the rest "Box/Lid". Roots may share a name:
// when the rest is not found under one, the next is tried.
Node* App::findPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Node* n = r->findChild(path.substr(slash + 1))) return n;
    }
    return nullptr;
}

std::vector<Node*> App::findWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    std::vector<Node*> stack;
    // Roots, and children below, are pushed last to first, so the stack gives them back in scene
    // order, depth first.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInHierarchy()) continue;
        if (n->tag() == tag) out.push_back(n);
        for (std::size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
    }
    return out;
}

void App::destroyAfter(Node& node, double secondsFromNow) {
    // A negative delay counts as zero and falls due at the next cleanup phase.
    delayedDestroys_.push_back({Ref<Node>(&node), time_ + std::max(0.0, secondsFromNow)});
}

bool App::loadScene(std::string_view name) {
    if (!sceneSource_) {
        log_.error("scene \"" + std::string(name) + "\" not loaded: the app has no scene source");
        return false;
    }
    // Staged before anything is destroyed, which is what lets a failed load leave the running
    // scene whole.
    std::optional<StagedScene> staged = sceneSource_->stage(*this, name);
    if (!staged) {
        log_.error("scene \"" + std::string(name) + "\" failed to load; the running scene goes on");
        return false;
    }
    // Everything not kept across loads goes, last root first.
    for (std::size_t i = roots_.size(); i-- > 0;) {
        // Destruction hooks may remove further roots, so the index is checked against the current
        // size each time.
        if (i < roots_.size() && !roots_[i]->kept_) destroyRoot(i);
    }
    for (auto& t : templates_) t->destroy();
    templates_ = std::move(staged->templates);
    // Set before adopt(), so the new scene's creation hooks already read the new name.
    sceneName_ = std::string(name);
    adopt(std::move(staged->roots));
    return true;
}

void App::requestScene(std::string name) { requestedScene_ = std::move(name); }

}  // namespace arbook
