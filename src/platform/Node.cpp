/*
 * Keeps a tree of nodes with their components, local transforms and active state. A parent owns
 * its children and the app's root list owns the top nodes of the scene, so a move goes through
 * detach(), which hands over ownership. World poses are not stored: getters work them out through
 * the parents, and setters convert back into the parent's space. activeInHierarchy_ is a stored
 * result that updateActiveInHierarchy() must refresh after a change of flag or parent. Component
 * hooks go through the app, and only for attached nodes.
 */
#include "platform/Node.h"

#include <algorithm>

#include "platform/App.h"

namespace arbook {

Node::Node(App& app, std::string name) : app_(&app), name_(std::move(name)) {}

Node::~Node() = default;

ObjectStore& Node::store() const { return app_->objects(); }

void Node::setLayerRecursive(int layer) {
    layer_ = layer;
    for (auto& c : children_) c->setLayerRecursive(layer);
}

// Under an inactive parent only the node's own flag changes; its effective state stays false, so
// no hook runs.
void Node::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    updateActiveInHierarchy();
}

void Node::updateActiveInHierarchy() {
    // First every flag of the subtree that changes, then the hooks, node by node in scene order: a
    // hook then sees the whole subtree as it now is (a parent's activation hook finds its children
    // active), as the usual engines do.
    std::vector<std::pair<Ref<Node>, bool>> changed;
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // Parents leave the stack before their children, so the parent's flag read here is already
        // the new one.
        const bool now = !n->destroyed_ && n->activeSelf_ && (!n->parent_ || n->parent_->activeInHierarchy_);
        if (now == n->activeInHierarchy_) continue;  // nothing below changes either
        n->activeInHierarchy_ = now;
        // Held as a Ref because a hook run further down may destroy the node before its turn
        // comes.
        changed.emplace_back(Ref<Node>(n), now);
        // Pushed in reverse so that the first child is popped first: children A, B go on as B, A
        // and come off as A, B.
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
    }
    if (!attached_) return;
    for (auto& [ref, now] : changed) {
        // Hooks may add components, change flags or destroy nodes: go by index and check again.
        for (std::size_t i = 0; ref && i < ref->components_.size(); ++i) {
            Node& n = *ref;
            // An earlier hook has switched this node back, and that nested call dealt with its
            // components itself, so the rest of this entry is out of date.
            if (n.activeInHierarchy_ != now) break;
            Component& c = *n.components_[i];
            if (!c.created_ || !c.alive()) continue;
            if (now) {
                if (c.enabled_) app_->activate(c);
            } else {
                app_->deactivate(c);
            }
        }
    }
}

std::vector<Node*> Node::children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

// Also gives 0 when the node is in neither list, so 0 alone does not prove that it is the first
// sibling.
std::size_t Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : app_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return i;
    }
    return 0;
}

void Node::setAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : app_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& n) { return n.get() == this; });
    if (it == list.end()) return;
    // Moves the node behind the others and keeps their order: A, B, C with A moved becomes B, C,
    // A.
    std::rotate(it, it + 1, list.end());
}

bool Node::isDescendantOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_) {
        if (n == ancestor) return true;
    }
    return false;
}

// The caller receives ownership, and dropping the result frees the subtree. Only parent_ is
// cleared; attached_ and the active state stay as they were for the caller to bring up to date.
std::unique_ptr<Node> Node::detach() {
    auto& list = parent_ ? parent_->children_ : app_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& n) { return n.get() == this; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<Node> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return self;
}

bool Node::setParent(Node* parent, bool keepWorldPose) {
    if (parent == parent_) return true;
    if (destroyed_ || (parent && (parent->destroyed_ || parent == this || parent->isDescendantOf(this))))
        return false;
    // Only nodes of the scene can become roots; a detached subtree stays detached.
    if (parent ? (parent->app_ != app_ || parent->attached_ != attached_) : !attached_) return false;
    if (!parent_ && !attached_) return false;

    // The world pose has to be read before detach(), which clears the parent it is computed from.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    std::unique_ptr<Node> self = detach();
    if (!self) return false;
    parent_ = parent;
    (parent ? parent->children_ : app_->roots_).push_back(std::move(self));
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        setLossyScale(worldScale);
    }
    // keptAcrossLoads() asks only the root, so a flag left here would come back into force if this
    // node became a root again.
    if (parent) kept_ = false;
    // Done last, so that hooks find the node under its new parent and in its final pose.
    updateActiveInHierarchy();
    return true;
}

// Takes one child level per part: "Arm/Hand" looks for "Arm", then for "Hand" below it. Among
// children of the same name the first wins, and an empty path gives this node itself.
Node* Node::findChild(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : n->children_) {
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        }
        n = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(n);
}

// Starts with the root's own name, which findChild() does not expect: for "Scene/Arm" the root
// must be asked for "Arm".
std::string Node::path() const {
    std::string p = name_;
    for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
    return p;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void Node::keepAcrossLoads() { root()->kept_ = true; }

bool Node::keptAcrossLoads() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->kept_;
}

void Node::setAttachedRecursive(bool attached) {
    attached_ = attached;
    for (auto& c : children_) c->setAttachedRecursive(attached);
}

void Node::collectComponents(std::vector<Component*>& out) const {
    for (auto& c : components_) out.push_back(c.get());
    for (auto& n : children_) n->collectComponents(out);
}

void Node::destroy() {
    if (destroyed_) return;
    // Set before any hook runs, so that a hook calling destroy() again returns at once and the
    // update below works out the node as inactive.
    destroyed_ = true;
    const bool wasAttached = attached_;
    if (wasAttached) {
        // Deactivation hooks of the active part of the subtree, then destruction hooks of everything.
        updateActiveInHierarchy();
    }
    // Collected after the deactivation hooks, so components they added are included.
    std::vector<Component*> all;
    collectComponents(all);
    // Mark the whole subtree first so hooks below see it as destroyed.
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->destroyed_ = true;
        n->activeInHierarchy_ = false;
        for (auto& c : n->children_) stack.push_back(c.get());
    }
    for (Component* c : all) {
        if (wasAttached) app_->leaveTree(*c);
    }
    // Waits until leaveTree has run for the whole list, so no component is marked while another is
    // still leaving.
    for (Component* c : all) c->markDestroyed();
    stack.push_back(this);
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->markDestroyed();
        for (auto& c : n->children_) stack.push_back(c.get());
    }
    // A detached node without a parent stays with its outside owner; otherwise the node leaves its
    // list and ownership passes to the app.
    if (parent_ || attached_) {
        if (std::unique_ptr<Node> self = detach()) app_->bury(std::move(self));
    }
}

void Node::resetLocalTransform() {
    localPosition_ = Vec3(0);
    localRotation_ = kIdentityRotation;
    localScale_ = Vec3(1);
}

// A point is scaled first, then rotated, then moved: with scale 2, no rotation and position x = 3,
// local x = 1 becomes 5.
Mat4 Node::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Node::worldMatrix() const { return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix(); }

Vec3 Node::position() const {
    return parent_ ? Vec3(parent_->worldMatrix() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

// Multiplies the rotations themselves rather than reading them from the matrix, which also holds
// scale.
Quat Node::rotation() const { return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_; }

Vec3 Node::lossyScale() const {
    if (!parent_) return localScale_;
    // Scale of the world matrix with the world rotation taken out.
    const glm::mat3 m = glm::mat3_cast(glm::inverse(rotation())) * glm::mat3(worldMatrix());
    // Only the diagonal is kept. A turned child of an unevenly scaled parent is also sheared,
    // which three numbers cannot express, so the result is then approximate.
    return {m[0][0], m[1][1], m[2][2]};
}

void Node::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? Vec3(glm::inverse(parent_->worldMatrix()) * Vec4(world, 1.0f)) : world;
}

void Node::setRotation(const Quat& world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Node::setLossyScale(const Vec3& world) {
    if (!parent_) {
        localScale_ = world;
        return;
    }
    const Vec3 ps = parent_->lossyScale();
    // World scale 6 under a parent scale of 2 gives 3. Where the parent's is 0 the wanted value is
    // taken as it is, avoiding a division by zero.
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    localScale_ = {div(world.x, ps.x), div(world.y, ps.y), div(world.z, ps.z)};
}

Vec3 Node::transformPoint(const Vec3& local) const { return Vec3(worldMatrix() * Vec4(local, 1.0f)); }

Vec3 Node::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(worldMatrix()) * Vec4(world, 1.0f));
}

void Node::rotate(const Vec3& eulerDelta, Space space) {
    const Quat q = eulerDegrees(eulerDelta);
    if (space == Space::Self) {
        // Multiplying on the right turns about the node's own axes; on the left, as below, about
        // the world's.
        localRotation_ = glm::normalize(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Node::rotate(const Vec3& axis, float degrees, Space space) {
    const Quat q = angleAxis(degrees, axis);
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Node::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = angleAxis(degrees, axis);
    // Turns the offset from the point: a node at (3, 0, 0) turned 90 degrees about Y around (1, 0,
    // 0) has offset (2, 0, 0), which becomes (0, 0, -2), so it lands at (1, 0, -2).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Node::translate(const Vec3& delta, Space space) {
    // In Self space the delta is rotated but not scaled, so its length stays in world units.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

Component& Node::addComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set before enterTree, so the component already knows its node when the app takes it in.
    c.node_ = this;
    components_.push_back(std::move(component));
    if (attached_ && !destroyed_) {
        app_->enterTree(c);
        if (c.alive() && c.isActiveAndEnabled()) app_->activate(c);
    }
    return c;
}

}  // namespace arbook
